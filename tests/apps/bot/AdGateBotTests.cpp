// The level bot plays long runs from "General" against the simulated ad network
// at a fill rate of one half: first with no network, then with one. The frames
// of the fixed step are the clock here (60 a second), independent of the
// manager's own; from the trace and the store the test checks that no
// interstitial comes before level 3 or within 60 seconds of the last close,
// that every allowed request was made, and that the show counters and the
// failure counts each show carries follow the failures in between, across
// the restart.

#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/StoreFile.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

using furnish::test::FurnishRun;
using furnish::test::StoreFile;

namespace {

constexpr int FRAMES_A_SECOND = 60;
constexpr int START_LEVEL = 3;
constexpr int COOLDOWN_SECONDS = 60;

// What a run of the bot traced about its ads, in order.
struct AdRoad {
    struct Continue {
        long frame = 0;
        int level = 0; // the level about to be played, as the gate saw it
        bool tried = false;
        bool shown = false;
    };
    std::vector<Continue> continues;
    std::vector<long> closes; // frames
    int shows = 0;
};

// A show as the collector of the engine's analytics received it, with the failures since the one before.
struct ShowCheck {
    int count = 0, noAdsFail = 0, noInetFail = 0;
    float latency = 0.0f;
    int expectedNoAds = 0, expectedNoInet = 0;
    float expectedLatency = 0.0f;
};

// Failures carried over between runs, as the store keeps them.
struct Carried {
    int noAds = 0, noInet = 0, shows = 0;
    float latency = 0.0f; // not stored: a new run reports 0 until its first ready
};

AdRoad ReadRoad(const std::string& trace, Carried& carried, std::vector<ShowCheck>& shows) {
    AdRoad road;
    std::ifstream file(trace);
    carried.latency = 0.0f;
    for (std::string line; std::getline(file, line);) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        if (json.HasParseError() || !json.HasMember("event")) {
            continue;
        }
        const std::string event = json["event"].GetString();
        const long frame = json["frame"].GetInt64();
        if (event == "interstitial_gate") {
            road.continues.push_back({frame, json["level"].GetInt(), false, false});
        } else if (event == "ad_event") {
            const std::string name = json["name"].GetString();
            if (name == "OnTryShowInterstitial" && !road.continues.empty()) {
                road.continues.back().tried = true;
            } else if (name == "OnShowInterstitial" && !road.continues.empty()) {
                road.continues.back().shown = true;
                ++road.shows;
            } else if (name == "OnCloseInterstitial") {
                road.closes.push_back(frame);
            } else if (name == "OnInterstitialFailed") {
                const std::string reason = json["reason"].GetString();
                (reason == "NoInternet" ? carried.noInet : carried.noAds) += 1;
            } else if (name == "OnInterstitialPrepared") {
                carried.latency = static_cast<float>(json["latency"].GetDouble());
            }
        } else if (event == "analytics" && std::string(json["sink"].GetString()) == "engine" &&
                   std::string(json["name"].GetString()) == "Interstitial_show") {
            std::map<std::string, std::string> parameters;
            for (const auto& parameter : json["parameters"].GetArray()) {
                const std::string text = parameter.GetString();
                parameters[text.substr(0, text.find('='))] = text.substr(text.find('=') + 1);
            }
            ++carried.shows;
            shows.push_back({std::stoi(parameters["count"]), std::stoi(parameters["no_ads_fail"]),
                             std::stoi(parameters["no_inet_fail"]), std::stof(parameters["latency"]),
                             carried.noAds, carried.noInet, carried.latency});
            EXPECT_EQ(shows.back().count, carried.shows);
            carried.noAds = carried.noInet = 0;
        }
    }
    return road;
}

// Every Continue is judged on the frame clock: from level 3 on, and more than 60 s after the last close.
void ExpectTheGateHeld(const AdRoad& road, const std::string& run) {
    SCOPED_TRACE(run);
    std::optional<long> lastClose;
    std::size_t nextClose = 0;
    for (const AdRoad::Continue& request : road.continues) {
        while (nextClose < road.closes.size() && road.closes[nextClose] < request.frame) {
            lastClose = road.closes[nextClose++];
        }
        const bool cooledDown =
            !lastClose || request.frame - *lastClose > static_cast<long>(COOLDOWN_SECONDS) * FRAMES_A_SECOND;
        const bool due = request.level >= START_LEVEL && cooledDown;
        EXPECT_EQ(request.tried, due) << "Continue at frame " << request.frame << ", level " << request.level;
        EXPECT_FALSE(request.shown && !due) << "an interstitial at frame " << request.frame;
    }
}

std::string BotRun(const FurnishRun& run, const std::string& reachability, int levels,
                   const std::string& trace) {
    std::ofstream(run.Path(reachability + ".json"))
        << R"({"network": {"reachability": ")" << reachability << R"("},)"
        << R"( "adNetwork": {"fillRate": 0.5, "seed": 7}})";
    return "--headless --bot --scene General --bot-levels " + std::to_string(levels) + " --settings " +
           run.Path(reachability + ".json") + " --data-dir " + run.Path("data") + " --trace " +
           run.Path(trace);
}

} // namespace

TEST(AdGateBot, InterstitialsWaitForLevelThreeAndTheCooldownAndTheirCountersFollowTheFailures) {
    const FurnishRun run;
    std::vector<ShowCheck> shows;
    Carried carried;

    // Offline: every due request fails for want of a connection, and nothing is shown.
    ASSERT_EQ(run.Run(BotRun(run, "unreachable", 8, "offline.jsonl")), 0) << run.Output();
    const AdRoad offline = ReadRoad(run.Path("offline.jsonl"), carried, shows);
    ExpectTheGateHeld(offline, "offline");
    EXPECT_EQ(offline.shows, 0);
    EXPECT_EQ(carried.noInet, 7); // the Continues into levels 3 to 9
    EXPECT_EQ(carried.noAds, 0);
    std::map<std::string, long> stored = StoreFile::Integers(run.Path("data/store.sqlite3"));
    EXPECT_EQ(stored["INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY"], 7);

    // Online, from level 9 on: half the loads fail, so some due requests find nothing ready.
    ASSERT_EQ(run.Run(BotRun(run, "reachable", 60, "online.jsonl")), 0) << run.Output();
    const AdRoad online = ReadRoad(run.Path("online.jsonl"), carried, shows);
    ExpectTheGateHeld(online, "online");
    ASSERT_GE(online.shows, 3);
    ASSERT_EQ(shows.size(), static_cast<std::size_t>(online.shows));
    int noAdsFailures = 0;
    for (const ShowCheck& show : shows) {
        SCOPED_TRACE("show " + std::to_string(show.count));
        EXPECT_EQ(show.noAdsFail, show.expectedNoAds);
        EXPECT_EQ(show.noInetFail, show.expectedNoInet);
        EXPECT_NEAR(show.latency, show.expectedLatency, 1e-4);
        noAdsFailures += show.noAdsFail;
    }
    // The offline failures survive the restart and go with the first show.
    EXPECT_EQ(shows.front().noInetFail, 7);
    EXPECT_GT(noAdsFailures, 0);

    stored = StoreFile::Integers(run.Path("data/store.sqlite3"));
    EXPECT_EQ(stored["INTERSTITIAL_SHOW_KEY"], online.shows);
    EXPECT_EQ(stored["INTERSTITAL_TOTAL_KEY"], online.shows);
    EXPECT_EQ(stored["INTERSTITIAL_NO_ADS_FAIL_COUNT_KEY"], carried.noAds);
    EXPECT_EQ(stored["INTERSTITIAL_NO_INTERNET_FAIL_COUNT_KEY"], 0);
}

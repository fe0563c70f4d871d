// The game's analytics against collectors of our own on 127.0.0.1: the level
// bot plays from "General" and the three services receive what a player's
// levels and ads say; then the game is killed at random moments against
// collectors that fail in every way, and after a restart every event that was
// recorded has arrived, a repeat only ever being the same event again.

#include "tests/e2e/AnalyticsCollectors.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/StoreFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <map>
#include <random>
#include <set>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace furnish::test {
namespace {

using ::testing::ElementsAre;

// One event as a service received it: its name, its parameters as text in order, its own id (the
// insert id, the collector's event id, or for attribution the whole body) and its canonical JSON.
struct ArrivedEvent {
    std::string service;
    std::string name;
    std::vector<std::pair<std::string, std::string>> parameters;
    std::string id;
    std::string json;
    // The answer to the request settled the event: taken, or refused for good under the service's rules.
    bool settled = false;
};

std::string Canonical(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    value.Accept(writer);
    return buffer.GetString();
}

std::string Text(const rapidjson::Value& value) {
    return value.IsString() ? value.GetString() : Canonical(value);
}

std::vector<std::pair<std::string, std::string>> Members(const rapidjson::Value& object) {
    std::vector<std::pair<std::string, std::string>> members;
    if (object.IsObject()) {
        for (const auto& member : object.GetObject()) {
            members.emplace_back(member.name.GetString(), Text(member.value));
        }
    }
    return members;
}

// The events of one stored payload or one event object of a request, as the service sees them.
ArrivedEvent Event(const std::string& service, const rapidjson::Value& event) {
    ArrivedEvent arrived{service, {}, {}, {}, Canonical(event)};
    if (service == "product") {
        arrived.name = event["event_type"].GetString();
        arrived.id = event["insert_id"].GetString();
        if (event.HasMember("event_properties")) {
            arrived.parameters = Members(event["event_properties"]);
        }
        if (event.HasMember("user_properties")) {
            arrived.parameters = Members(event["user_properties"]["$set"]);
        }
    } else if (service == "collector") {
        arrived.name = event["eventName"].GetString();
        arrived.id = event["eventUUID"].GetString();
        if (event.HasMember("eventParams")) {
            arrived.parameters = Members(event["eventParams"]);
        }
    } else {
        arrived.name = event["eventName"].GetString();
        arrived.id = arrived.json;
        rapidjson::Document values;
        const std::string text = event["eventValue"].GetString();
        if (!text.empty()) {
            values.Parse(text.c_str());
            EXPECT_FALSE(values.HasParseError()) << text;
            for (const auto& member : values.GetObject()) {
                // Every value of an attribution event is a text.
                EXPECT_TRUE(member.value.IsString()) << text;
                arrived.parameters.emplace_back(member.name.GetString(), Text(member.value));
            }
        }
    }
    return arrived;
}

// Whether the answer to a request of `size` events settled the one at `index`: a success does; a 400
// drops what it names (the first event for product analytics, the batch elsewhere); a 413 drops an
// event that travelled alone. Anything else must be sent again.
bool Settles(const CollectedRequest& request, std::size_t index, std::size_t size) {
    switch (request.answer) {
    case CollectorAnswer::Success:
        return true;
    case CollectorAnswer::Refused:
        return request.service != "product" || index == 0;
    case CollectorAnswer::TooLarge:
        return size == 1;
    default:
        return false;
    }
}

std::vector<ArrivedEvent> Arrived(const AnalyticsCollectors& collectors) {
    std::vector<ArrivedEvent> events;
    for (const CollectedRequest& request : collectors.Received()) {
        const std::size_t first = events.size();
        rapidjson::Document body;
        body.Parse(request.body.c_str());
        EXPECT_FALSE(body.HasParseError()) << request.service << ": " << request.body;
        if (body.HasParseError()) {
            continue;
        }
        if (request.service == "product") {
            for (const auto& event : body["events"].GetArray()) {
                events.push_back(Event(request.service, event));
            }
        } else if (request.service == "collector") {
            for (const auto& event : body["eventList"].GetArray()) {
                events.push_back(Event(request.service, event));
            }
        } else {
            events.push_back(Event(request.service, body));
        }
        for (std::size_t index = first; index < events.size(); ++index) {
            events[index].settled = Settles(request, index - first, events.size() - first);
        }
    }
    return events;
}

std::vector<const ArrivedEvent*> Named(const std::vector<ArrivedEvent>& events, const std::string& service,
                                       const std::string& name) {
    std::vector<const ArrivedEvent*> found;
    for (const ArrivedEvent& event : events) {
        if (event.service == service && event.name == name) {
            found.push_back(&event);
        }
    }
    return found;
}

std::vector<std::string> Keys(const ArrivedEvent& event) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : event.parameters) {
        keys.push_back(key);
    }
    return keys;
}

std::string BotArguments(const FurnishRun& run, const std::string& settings, int levels) {
    return "--headless --bot --scene General --bot-levels " + std::to_string(levels) + " --settings " +
           settings + " --data-dir " + run.Path("data") + " --trace " + run.Path("trace.jsonl");
}

// What the queue file holds: the events recorded and not yet known to have arrived.
std::vector<ArrivedEvent> Queued(const FurnishRun& run) {
    std::vector<ArrivedEvent> queued;
    sqlite3* database = nullptr;
    sqlite3_stmt* statement = nullptr;
    const std::string file = run.Path("data/analytics/queue.sqlite3");
    if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
        sqlite3_prepare_v2(database, "SELECT service, payload FROM events ORDER BY id", -1, &statement,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            const std::string service = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
            rapidjson::Document payload;
            payload.Parse(reinterpret_cast<const char*>(sqlite3_column_text(statement, 1)));
            EXPECT_FALSE(payload.HasParseError());
            if (!payload.HasParseError()) {
                queued.push_back(Event(service, payload));
            }
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(database);
    return queued;
}

TEST(AnalyticsRun, PlayedLevelsAndAnInterstitialReachAllThreeServicesAndTheGroupOnlyOnce) {
    AnalyticsCollectors collectors;
    const FurnishRun run;
    const std::string settings = collectors.WriteSettings(run, "settings.json");
    // Two levels: the Continue after level 2 leads into level 3, where interstitials begin.
    ASSERT_EQ(run.Run(BotArguments(run, settings, 2)), 0) << run.Output();
    std::vector<ArrivedEvent> events = Arrived(collectors);

    for (const char* service : {"product", "collector", "attribution"}) {
        SCOPED_TRACE(service);
        std::vector<std::string> levels;
        for (const char* name : {"Level_start", "Level_finish"}) {
            for (const ArrivedEvent* event : Named(events, service, name)) {
                ASSERT_THAT(Keys(*event), ElementsAre("num"));
                levels.push_back(std::string(name) + " " + event->parameters[0].second);
            }
        }
        EXPECT_THAT(levels,
                    ElementsAre("Level_start 1", "Level_start 2", "Level_finish 1", "Level_finish 2"));
        const auto shows = Named(events, service, "Interstitial_show");
        ASSERT_EQ(shows.size(), 1u);
        EXPECT_THAT(Keys(*shows[0]),
                    ElementsAre("count", "placement", "no_ads_fail", "no_inet_fail", "latency"));
        EXPECT_EQ(shows[0]->parameters[0].second, "1");
        EXPECT_EQ(shows[0]->parameters[1].second, "Result_screen");
        EXPECT_EQ(Named(events, service, "Groupid_A").size(), 1u);
    }
    // The user properties go to product analytics alone.
    std::vector<std::string> properties;
    for (const ArrivedEvent* identify : Named(events, "product", "$identify")) {
        properties.push_back(identify->parameters.at(0).first + "=" + identify->parameters.at(0).second);
    }
    EXPECT_THAT(properties, ElementsAre("Group_iD=A", "Interstitial_count=1"));
    EXPECT_EQ(Named(events, "collector", "$identify").size(), 0u);

    // Each delivery is traced with its service, events, status and attempt.
    std::set<std::string> delivered;
    for (const std::string& line : run.LinesWith("trace.jsonl", "\"analytics_delivery\"")) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        delivered.insert(std::string(json["service"].GetString()) + " " +
                         std::to_string(json["status"].GetInt()));
        EXPECT_GE(json["events"].GetInt(), 1);
        EXPECT_EQ(json["attempt"].GetInt(), 1);
    }
    EXPECT_THAT(delivered, ElementsAre("attribution 200", "collector 204", "product 200"));

    // The next start of the same installation reports its level but not the group again; the cooldown
    // lives in memory, so the Continue into level 4 brings the second interstitial.
    ASSERT_EQ(run.Run(BotArguments(run, settings, 1)), 0) << run.Output();
    events = Arrived(collectors);
    for (const char* service : {"product", "collector", "attribution"}) {
        EXPECT_EQ(Named(events, service, "Groupid_A").size(), 1u) << service;
        EXPECT_EQ(Named(events, service, "Level_start").size(), 3u) << service;
        EXPECT_EQ(Named(events, service, "Interstitial_show").size(), 2u) << service;
    }
    properties.clear();
    for (const ArrivedEvent* identify : Named(events, "product", "$identify")) {
        properties.push_back(identify->parameters.at(0).first + "=" + identify->parameters.at(0).second);
    }
    EXPECT_THAT(properties, ElementsAre("Group_iD=A", "Interstitial_count=1", "Interstitial_count=2"));
}

// Starts furnish without waiting for it; the pid to kill.
pid_t Spawn(const std::string& arguments, const std::string& output) {
    std::vector<std::string> words{FurnishRun::Executable()};
    std::istringstream split(arguments);
    for (std::string word; split >> word;) {
        words.push_back(word);
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? pid : -1;
}

TEST(AnalyticsRun, KilledAtRandomMomentsAgainstFailingCollectorsItLosesNoRecordedEvent) {
    constexpr int LEVELS_A_RUN = 12;
    AnalyticsCollectors collectors;
    const FurnishRun run;
    collectors.SetUnruly(true);
    const std::string unruly = collectors.WriteSettings(run, "unruly.json");
    // The network gone: nothing listens there.
    const std::string offline = collectors.WriteSettings(run, "offline.json", "http://127.0.0.1:9");
    // One run to its end shows how long a run lasts on this machine and build (sanitizers are slower);
    // the kills fall in its first part, since a later run can be quicker: its exit flush, bounded in
    // time, may find less waiting, and a loaded machine varies.
    const auto timed = std::chrono::steady_clock::now();
    ASSERT_EQ(run.Run(BotArguments(run, unruly, LEVELS_A_RUN)), 0) << run.Output();
    const auto runMilliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - timed)
            .count();
    std::mt19937 random(7);
    std::uniform_int_distribution<long> killAfterMilliseconds(runMilliseconds / 20, runMilliseconds * 6 / 10);

    std::map<std::string, ArrivedEvent> recorded; // by service and id
    int killedWhileRunning = 0;
    for (int start = 0; start < 30; ++start) {
        const pid_t game =
            Spawn(BotArguments(run, start % 5 == 4 ? offline : unruly, LEVELS_A_RUN), run.Path("kills.txt"));
        ASSERT_GT(game, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMilliseconds(random)));
        killedWhileRunning += waitpid(game, nullptr, WNOHANG) == 0 ? 1 : 0;
        kill(game, SIGKILL);
        waitpid(game, nullptr, 0);
        for (ArrivedEvent& event : Queued(run)) {
            recorded.emplace(event.service + " " + event.id, std::move(event));
        }
    }
    // Most kills must land in the middle of a run for the test to say anything.
    EXPECT_GE(killedWhileRunning, 20);

    // Healthy collectors and a run to its end: the queue empties.
    collectors.SetUnruly(false);
    const std::string healthy = collectors.WriteSettings(run, "healthy.json");
    for (int attempt = 0; attempt < 4 && (attempt == 0 || !Queued(run).empty()); ++attempt) {
        ASSERT_EQ(run.Run(BotArguments(run, healthy, 12)), 0) << run.Output();
    }
    EXPECT_TRUE(Queued(run).empty());

    const std::vector<ArrivedEvent> events = Arrived(collectors);
    std::map<std::string, const ArrivedEvent*> arrived;
    std::set<std::string> settled;
    std::map<std::string, std::string> idOfContent;
    for (const ArrivedEvent& event : events) {
        const std::string key = event.service + " " + event.id;
        if (event.settled) {
            settled.insert(key);
        }
        const auto [first, isNew] = arrived.emplace(key, &event);
        // A repeat is the same event again: same id, same content.
        if (!isNew) {
            EXPECT_EQ(first->second->json, event.json) << key;
        }
        // And the same content never comes with another id (time and insert id are fixed at recording).
        std::string content = event.json;
        if (event.service != "attribution") {
            rapidjson::Document parsed;
            parsed.Parse(event.json.c_str());
            parsed.RemoveMember(event.service == "product" ? "insert_id" : "eventUUID");
            content = Canonical(parsed);
        }
        const auto [known, fresh] = idOfContent.emplace(event.service + " " + content, event.id);
        EXPECT_EQ(known->second, event.id) << "the same event under two ids: " << event.json;
    }
    int missing = 0;
    for (const auto& [key, event] : recorded) {
        missing += settled.contains(key) ? 0 : 1;
        EXPECT_TRUE(arrived.contains(key)) << "recorded, never arrived: " << event.json;
        EXPECT_TRUE(settled.contains(key)) << "recorded, never taken or refused for good: " << event.json;
    }
    EXPECT_EQ(missing, 0);
    EXPECT_GT(recorded.size(), 100u);

    // A level number the store reached was stored only after its "Level_finish" was recorded.
    const std::map<std::string, long> stored = StoreFile::Integers(run.Path("data/store.sqlite3"));
    const long level = stored.at("current_level_key");
    for (const char* service : {"product", "collector", "attribution"}) {
        std::set<std::string> finished;
        for (const ArrivedEvent* event : Named(events, service, "Level_finish")) {
            finished.insert(event->parameters.at(0).second);
        }
        for (long number = 1; number < level; ++number) {
            EXPECT_TRUE(finished.contains(std::to_string(number))) << service << ": Level_finish " << number;
        }
    }
}

} // namespace
} // namespace furnish::test

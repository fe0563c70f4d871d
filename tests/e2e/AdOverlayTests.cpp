// The simulated network's test ads as the player sees them, in headless
// screenshots: the interstitial after a played level (the start level set to
// 1 by the remote-settings server), which takes every tap until its Close; and
// a rewarded ad with its countdown, its reward and its close, then the banner
// strip, asked for by buttons a copy of "General" carries.

#include "engine/render/Image.h"
#include "tests/apps/bot/ContentCopy.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/support/LocalHttpServer.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace furnish::test {
namespace {

// Colours of the overlay template (content/templates/ui/AdOverlay.json).
constexpr std::uint8_t INTERSTITIAL_PANEL[] = {0x22, 0x31, 0x3F};
constexpr std::uint8_t REWARDED_PANEL[] = {0x2E, 0x3B, 0x2F};
constexpr std::uint8_t CLOSE_BUTTON[] = {0xE8, 0x87, 0x5A};
constexpr std::uint8_t BANNER_STRIP[] = {0x37, 0x47, 0x4F};
// Pixels from the top-left corner of the 720 x 1280 screen: an empty spot of a full-screen panel,
// the middle of its Close button, and the banner strip's corner.
constexpr int PANEL_X = 60, PANEL_Y = 800;
constexpr int CLOSE_X = 360, CLOSE_Y = 1050;
constexpr int BANNER_X = 20, BANNER_Y = 1270;

bool Shows(const std::string& png, int x, int y, const std::uint8_t* color) {
    const Result<Image> image = Image::ReadPng(png);
    EXPECT_TRUE(image.IsOk()) << png << ": " << image.Error();
    if (!image.IsOk()) {
        return false;
    }
    const std::uint8_t* pixel = image.Value().At(x, y);
    for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(pixel[channel] - color[channel]) > 4) {
            return false;
        }
    }
    return true;
}

// The steps of level 1 (tests/e2e/fixtures/level1_script.json) after its first, the start sequence
// of "General" waited out first.
std::string LevelOneSteps() {
    std::ifstream file(FurnishRun::Fixtures() + "/level1_script.json");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::size_t first = text.find("},", text.find("\"steps\"")) + 2;
    const std::size_t last = text.rfind(']');
    return R"({"do": "wait", "frames": 240},)" + text.substr(first, last - first);
}

std::vector<std::string> TraceEvents(const FurnishRun& run, const std::string& event) {
    std::vector<std::string> found;
    for (const std::string& line : run.LinesWith("trace.jsonl", "\"event\":\"" + event + "\"")) {
        found.push_back(line);
    }
    return found;
}

TEST(AdOverlay, AnInterstitialAfterALevelCoversTheGameAndTakesEveryTapUntilItsClose) {
    LocalHttpServer remoteSettings;
    remoteSettings.Routes().Get("/remote-settings", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"remote_settings_version": 1, "start_interstitial_level": 1})",
                             "application/json");
    });
    remoteSettings.Start();
    const FurnishRun run;
    std::ofstream(run.Path("settings.json"))
        << R"({"network": {"reachability": "reachable"}, "adNetwork": {"fillRate": 1, "seed": 3},)"
        << R"( "remoteSettings": {"host": ")" << remoteSettings.Host() << R"("}})";
    std::ofstream(run.Path("script.json"))
        << R"({"steps": [)" << LevelOneSteps() << ","
        << R"({"do": "screenshot", "file": "interstitial.png"},)"
        // The main screen's Start lies under the panel.
        << R"({"do": "tap", "at": [360, 700]},)"
        << R"({"do": "wait", "frames": 5},)"
        << R"({"do": "tap", "widget": "AdOverlay/InterstitialPanel/CloseButton"},)"
        << R"({"do": "wait", "frames": 5},)"
        << R"({"do": "screenshot", "file": "closed.png"}]})";
    // Paced, so that the server's values arrive within the start's wait, as on a device.
    ASSERT_EQ(run.Run("--headless --paced --scene General --settings " + run.Path("settings.json") +
                      " --data-dir " + run.Path("data") + " --script " + run.Path("script.json") +
                      " --trace " + run.Path("trace.jsonl")),
              0)
        << run.Output();

    EXPECT_TRUE(Shows(run.Path("interstitial.png"), PANEL_X, PANEL_Y, INTERSTITIAL_PANEL));
    EXPECT_TRUE(Shows(run.Path("interstitial.png"), CLOSE_X, CLOSE_Y, CLOSE_BUTTON));
    EXPECT_FALSE(Shows(run.Path("closed.png"), PANEL_X, PANEL_Y, INTERSTITIAL_PANEL));

    // The tap on the panel met the panel and reached nothing below it; only the Close button ended the ad.
    const std::vector<std::string> pointers = TraceEvents(run, "pointer");
    ASSERT_GE(pointers.size(), 4u);
    const std::string& panelTap = pointers[pointers.size() - 4];
    EXPECT_NE(panelTap.find("\"receiver\":\"\",\"over\":\"AdOverlay/InterstitialPanel\""), std::string::npos)
        << panelTap;
    EXPECT_EQ(TraceEvents(run, "ad_overlay").size(), 2u);
    EXPECT_NE(TraceEvents(run, "ad_overlay").back().find("\"closed\":\"interstitial\""), std::string::npos);
    EXPECT_EQ(run.LinesWith("trace.jsonl", "\"name\":\"OnLevelStarted\"").size(), 1u);
}

// A copy of the content whose "General" also holds a canvas with buttons that ask for a rewarded
// ad and a banner, with banners switched on.
void AddAdButtons(const ContentCopy& content) {
    const auto button = [](const char* name, const char* request, int x) {
        std::ostringstream json;
        json
            << R"({"name": ")" << name << R"(", "id": ")" << name << R"(", "components": [)"
            << R"({"type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],)"
            << R"( "anchoredPosition": [)" << x << R"(, -260], "sizeDelta": [420, 150]},)"
            << R"({"type": "UiImage", "color": "#3A7BD5"}, {"type": "Button"},)"
            << R"({"type": "Advertising.AdRequestButton", "_button": "#)" << name << R"(", "_request": ")"
            << request << R"(", "_placement": "test_screen"}]})";
        return json.str();
    };
    std::ifstream file(ContentCopy::Original() / "scenes/General.json");
    std::string scene{std::istreambuf_iterator<char>(file), {}};
    const std::string overlay = R"({"template": "ui/AdOverlay"})";
    const std::size_t at = scene.rfind(overlay);
    ASSERT_NE(at, std::string::npos);
    scene.insert(
        at + overlay.size(),
        R"(, {"name": "AdRequests", "components": [{"type": "Canvas", "scaleMode": "ScaleWithScreenSize",)"
        R"( "referenceResolution": [1080, 1920], "matchWidthOrHeight": 0.5, "sortOrder": 50},)"
        R"( {"type": "UiRaycaster"}], "children": [)" +
            button("RewardedButton", "rewarded", -260) + "," + button("BannerButton", "banner", 260) + "]}");
    content.Write("scenes/General.json", scene);
    content.Write("remotes/BannersAvailable.json",
                  R"({"type": "RemoteConfigBool", "_key": "banners_available", "_defaultValue": true})");
}

TEST(AdOverlay, ARewardedAdCountsDownPaysAndClosesAndABannerStripShowsAtTheBottom) {
    const ContentCopy content;
    AddAdButtons(content);
    const FurnishRun run;
    std::ofstream(run.Path("settings.json"))
        << R"({"network": {"reachability": "reachable"}, "adNetwork": {"fillRate": 1, "seed": 3}})";
    std::ofstream(run.Path("script.json"))
        << R"({"steps": [{"do": "wait", "frames": 300},)"
        << R"({"do": "tap", "widget": "AdRequests/RewardedButton"}, {"do": "wait", "seconds": 1},)"
        << R"({"do": "screenshot", "file": "counting.png"},)"
        // Its close button is hidden while the countdown runs: a tap there goes to the panel.
        << R"({"do": "tap", "at": [360, 230]}, {"do": "wait", "seconds": 5},)"
        << R"({"do": "screenshot", "file": "paid.png"},)"
        << R"({"do": "tap", "widget": "AdOverlay/RewardedPanel/CloseButton"},)"
        // The first ask loads a banner, the next shows it.
        << R"({"do": "tap", "widget": "AdRequests/BannerButton"}, {"do": "wait", "seconds": 3},)"
        << R"({"do": "tap", "widget": "AdRequests/BannerButton"}, {"do": "wait", "frames": 3},)"
        << R"({"do": "screenshot", "file": "banner.png"}]})";
    ASSERT_EQ(run.Run("--headless --scene General --content " + content.Root() + " --settings " +
                      run.Path("settings.json") + " --data-dir " + run.Path("data") + " --script " +
                      run.Path("script.json") + " --trace " + run.Path("trace.jsonl")),
              0)
        << run.Output();

    EXPECT_TRUE(Shows(run.Path("counting.png"), PANEL_X, PANEL_Y, REWARDED_PANEL));
    EXPECT_FALSE(Shows(run.Path("counting.png"), CLOSE_X, CLOSE_Y, CLOSE_BUTTON));
    EXPECT_TRUE(Shows(run.Path("paid.png"), PANEL_X, PANEL_Y, REWARDED_PANEL));
    EXPECT_TRUE(Shows(run.Path("paid.png"), CLOSE_X, CLOSE_Y, CLOSE_BUTTON));
    EXPECT_TRUE(Shows(run.Path("banner.png"), BANNER_X, BANNER_Y, BANNER_STRIP));
    EXPECT_FALSE(Shows(run.Path("banner.png"), PANEL_X, PANEL_Y, REWARDED_PANEL));

    std::vector<std::string> overlays;
    for (const std::string& line : TraceEvents(run, "ad_overlay")) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        overlays.push_back(json.HasMember("shown") ? std::string("shown ") + json["shown"].GetString()
                                                   : std::string("closed ") + json["closed"].GetString());
    }
    EXPECT_EQ(overlays, (std::vector<std::string>{"shown rewarded", "closed rewarded", "shown banner"}));
    // The show reached analytics with its placement; the reward came before the close.
    const auto videoShows = run.LinesWith("trace.jsonl", "\"name\":\"Video_show\"");
    ASSERT_FALSE(videoShows.empty());
    EXPECT_NE(videoShows[0].find("placement=test_screen"), std::string::npos) << videoShows[0];
    EXPECT_EQ(run.LinesWith("trace.jsonl", "\"notification\":\"rewarded_rewarded\"").size(), 1u);
}

} // namespace
} // namespace furnish::test

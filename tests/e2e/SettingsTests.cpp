// The settings screen in the real game: opened by the gear on the main
// screen, it holds the game below still, stores its switches at once so the
// next start keeps them, and closes by its shade or its button, by script
// (the touch path) and by the mouse in a window.

#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/StoreFile.h"
#include "tests/e2e/WindowDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using furnish::test::FurnishRun;
using furnish::test::StoreFile;
using furnish::test::WindowDriver;

namespace {
// The events of the trace lines that hold `text`, in order, each as its line from "event" on.
std::vector<std::string> Events(const FurnishRun& run, const std::string& file, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : run.LinesWith(file, text)) {
        found.push_back(line.substr(line.find("\"event\"")));
    }
    return found;
}

bool Has(const FurnishRun& run, const std::string& file, const std::string& text) {
    return !run.LinesWith(file, text).empty();
}
} // namespace

TEST(Settings, SwitchesAreStoredAtOnceKeptByTheNextStartAndTheGameBelowWaits) {
    FurnishRun run;
    const std::string common = "--headless --scene Game_Scene --data-dir " + run.Path("data") +
                               " --settings " + FurnishRun::Fixtures() + "/../../../content/settings.json";
    ASSERT_EQ(run.Run(common + " --script " + FurnishRun::Fixtures() + "/settings_script.json --trace " +
                      run.Path("first.jsonl")),
              0)
        << run.Output();
    // Start pressed while the settings were open reached nothing: the level starts only after the
    // shade closed them, with sound and music now off (no tap of the second Start, no music).
    EXPECT_EQ(
        Events(run, "first.jsonl", "\"event\":\"settings"),
        (std::vector<std::string>{R"("event":"settings_opened","sound":true,"music":true,"vibration":true})",
                                  R"("event":"settings_closed","by":"shade"})"}));
    EXPECT_EQ(Events(run, "first.jsonl", "\"event\":\"option_changed\"").size(), 4u);
    EXPECT_EQ(run.LinesWith("first.jsonl", "OnLevelStarted").size(), 1u);
    const auto started = run.LinesWith("first.jsonl", "OnLevelStarted").front();
    const auto closed = run.LinesWith("first.jsonl", "settings_closed").front();
    EXPECT_GT(started.substr(0, started.find(',')), closed.substr(0, closed.find(',')));
    EXPECT_EQ(Events(run, "first.jsonl", "\"event\":\"sound"),
              (std::vector<std::string>{
                  R"("event":"sound","name":"music","channel":"music","loop":true})",
                  R"("event":"sound","name":"tap","channel":"effect"})", // the gear
                  R"("event":"sound","name":"tap","channel":"effect"})", // the sound switch, as it goes off
                  R"("event":"sound_stopped","name":"music","channel":"music"})"}));
    EXPECT_TRUE(
        Has(run, "first.jsonl", R"("event":"privacy_policy","address":"https://furnish.example/privacy")"));
    const auto stored = StoreFile::Integers(run.Path("data/store.sqlite3"));
    EXPECT_EQ(stored.at("sound_on_key"), 0);
    EXPECT_EQ(stored.at("music_on_key"), 0);
    EXPECT_EQ(stored.at("vibration_on_key"), 1);

    // The next start: silent from the first frame, and the switches show what was stored.
    ASSERT_EQ(run.Run(common + " --script " + FurnishRun::Fixtures() + "/settings_script.json --trace " +
                      run.Path("second.jsonl")),
              0)
        << run.Output();
    const std::vector<std::string> second = Events(run, "second.jsonl", "\"event\"");
    const auto opened = std::find_if(second.begin(), second.end(), [](const std::string& line) {
        return line.rfind(R"("event":"settings_opened")", 0) == 0;
    });
    ASSERT_NE(opened, second.end());
    EXPECT_EQ(*opened, R"("event":"settings_opened","sound":false,"music":false,"vibration":true})");
    EXPECT_TRUE(std::none_of(second.begin(), opened, [](const std::string& line) {
        return line.rfind(R"("event":"sound")", 0) == 0;
    })) << "no music and no tap of the gear";
}

TEST(Settings, OpenAndCloseByMouseInTheWindow) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FurnishRun run;
    // Window pixels of a 720 x 1280 window: the gear in the top-left corner, the close button
    // at the bottom of the card, the shade above the card.
    WindowDriver driver;
    driver.Click(66, 66)
        .Await("settings_opened")
        .Click(360, 947)
        .Await(R"("by":"button")")
        .Click(66, 66)
        .Click(360, 150)
        .Await(R"("by":"shade")");
    ASSERT_EQ(driver.Run(run, "--memory-store --scene Game_Scene"), 0) << run.Read("furnish.txt");
    EXPECT_EQ(run.LinesWith("trace.jsonl", "settings_opened").size(), 2u);
    EXPECT_EQ(run.LinesWith("trace.jsonl", "settings_closed").size(), 2u);
    EXPECT_TRUE(run.LinesWith("trace.jsonl", "OnLevelStarted").empty());
}

// The road of one level through the real game: the furnish executable plays
// Game_Scene from a script with a fresh data directory, and the trace and the
// store it leaves behind are read back.

#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/StoreFile.h"
#include "tests/engine/storage/ScopedMount.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {
using furnish::test::FurnishRun;
using furnish::test::StoreFile;

// How many levels the game scene's list holds, read from the content as it ships.
int LevelCount() {
    std::ifstream file(std::filesystem::path(std::getenv("FURNISH_SOURCE_DIR")) /
                       "content/scenes/Game_Scene.json");
    const std::string text{std::istreambuf_iterator<char>(file), {}};
    const std::size_t list = text.find("\"_levels\"");
    const std::size_t end = text.find(']', list);
    int count = 0;
    for (std::size_t at = text.find("\"Level", list); at < end; at = text.find("\"Level", at + 1)) {
        ++count;
    }
    return count;
}

class GameRoadTest : public ::testing::Test {
protected:
    // Plays a script on Game_Scene with this test's data directory; returns the exit code.
    int Play(const std::string& script) {
        return _run.Run("--headless --scene Game_Scene --data-dir " + _run.Path("data") + " --script " +
                        FurnishRun::Fixtures() + "/" + script + " --trace " + _run.Path("trace.jsonl"));
    }
    std::string Output() const { return _run.Output(); }
    // Leaves stored values behind as an earlier run would have.
    bool Store(const std::map<std::string, long>& entries) const {
        return StoreFile::WriteIntegers(_run.Path("data/store.sqlite3"), entries);
    }
    // The trace as "event detail" lines, the detail telling the lines of one event apart.
    std::vector<std::string> Road() const {
        std::vector<std::string> road;
        std::ifstream file(_run.Path("trace.jsonl"));
        for (std::string line; std::getline(file, line);) {
            rapidjson::Document json;
            json.Parse(line.c_str());
            const std::string event = json["event"].GetString();
            if (event == "step" || event == "pointer") {
                continue;
            }
            std::string entry = event;
            for (const char* detail : {"type", "name", "level", "placement", "confirmed", "placed", "step"}) {
                if (json.HasMember(detail)) {
                    const rapidjson::Value& value = json[detail];
                    entry += " " + (value.IsString() ? std::string(value.GetString())
                                    : value.IsBool() ? std::string(value.GetBool() ? "yes" : "no")
                                                     : std::to_string(value.GetInt()));
                }
            }
            road.push_back(entry);
        }
        return road;
    }
    // An integer entry of the store the run left behind, or -1 when it is missing.
    long StoredInt(const std::string& key) const {
        const std::map<std::string, long> stored = StoreFile::Integers(_run.Path("data/store.sqlite3"));
        const auto found = stored.find(key);
        return found == stored.end() ? -1 : found->second;
    }
    // The road's entries of one event, in order.
    static std::vector<std::string> Only(const std::vector<std::string>& road, const std::string& event) {
        std::vector<std::string> found;
        std::copy_if(road.begin(), road.end(), std::back_inserter(found), [&](const std::string& entry) {
            return entry == event || entry.rfind(event + " ", 0) == 0;
        });
        return found;
    }
    static bool Contains(const std::vector<std::string>& road, const std::string& entry) {
        return std::find(road.begin(), road.end(), entry) != road.end();
    }
    // True when the entries appear in this order (others may come between).
    static bool InOrder(const std::vector<std::string>& road, const std::vector<std::string>& entries) {
        auto at = road.begin();
        for (const std::string& entry : entries) {
            at = std::find(at, road.end(), entry);
            if (at == road.end()) {
                return false;
            }
            ++at;
        }
        return true;
    }

    FurnishRun _run;
};
} // namespace

TEST_F(GameRoadTest, OneLevelFromStartToTheNextLevelAndItsStoredValues) {
    ASSERT_EQ(Play("level1_script.json"), 0) << Output();
    const std::vector<std::string> road = Road();
    EXPECT_TRUE(
        InOrder(road, {"level_built 1", "box_put", "screen_shown Main", "screen_shown Game",
                       "bus OnLevelStarted", "box_opened", "item_placed", "box_put", "box_opened",
                       "item_placed", "bus OnAllInteriorsPlaced", "ready_shown", "bus OnLevelComplete",
                       "screen_shown Result", "reward_credited", "interstitial_requested Result_screen",
                       "bus OnNextLevel", "level_built 2", "screen_shown Main"}))
        << ::testing::PrintToString(road);
    EXPECT_EQ(StoredInt("current_level_key"), 2);
    EXPECT_EQ(StoredInt("soft_currency_key"), 25);
    // The first level guides the player: the box until it is tapped, then one hint of where the
    // item goes until it is lifted; completing the level ends the guidance for good.
    EXPECT_TRUE(InOrder(road, {"onboarding tap_the_box", "box_opened", "onboarding place_the_item",
                               "item_lifted", "onboarding finished", "item_placed"}))
        << ::testing::PrintToString(road);
    EXPECT_EQ(Only(road, "onboarding").size(), 4u) << "shown once, not again for the second item";
    EXPECT_EQ(StoredInt("onboarding_done_key"), 1);

    // The next start of the game goes on at level 2.
    ASSERT_EQ(Play("idle_script.json"), 0) << Output();
    EXPECT_TRUE(Contains(Road(), "level_built 2")) << ::testing::PrintToString(Road());
    EXPECT_FALSE(Contains(Road(), "level_built 1"));
    EXPECT_TRUE(Only(Road(), "onboarding").empty());
}

TEST_F(GameRoadTest, APlayedLevelSoundsInTheOrderThePlayerActs) {
    ASSERT_EQ(Play("level1_script.json"), 0) << Output();
    EXPECT_EQ(Only(Road(), "sound"),
              (std::vector<std::string>{"sound music", "sound tap", "sound box_open", "sound lift",
                                        "sound place", "sound box_open", "sound lift", "sound place",
                                        "sound ready", "sound tap", "sound tap", "sound coins"}));
    EXPECT_EQ(Only(Road(), "vibration").size(), 2u) << "one buzz a placement";
    // Each placement sparkles, Ready and the result screen throw confetti, the reward's coins fly
    // to the label, which counts up to the new balance once they have arrived.
    EXPECT_TRUE(InOrder(Road(), {"item_placed", "sparkles", "item_placed", "sparkles", "confetti",
                                 "ready_shown", "screen_shown Result", "confetti", "coins_flying",
                                 "reward_credited", "bus OnNextLevel", "money_counted"}))
        << ::testing::PrintToString(Road());

    // A drop where the bed does not fit is refused with its own sound, and nothing buzzes.
    std::filesystem::remove_all(_run.Path("data")); // level 1 again
    ASSERT_EQ(Play("refused_drop_script.json"), 0) << Output();
    EXPECT_EQ(Only(Road(), "sound"), (std::vector<std::string>{"sound music", "sound tap", "sound box_open",
                                                               "sound lift", "sound refused"}));
    EXPECT_TRUE(Only(Road(), "vibration").empty());
}

TEST_F(GameRoadTest, CoinsPayForARoomDesignOnceAndTooFewAreRefused) {
    ASSERT_TRUE(Store({{"soft_currency_key", 70}}));
    // The third design costs 100: refused; the second costs 50: bought and selected; back to the
    // first and to the second again, which is the player's now.
    ASSERT_EQ(Play("designs_script.json"), 0) << Output();
    EXPECT_EQ(Only(Road(), "design_refused").size(), 1u);
    EXPECT_EQ(Only(Road(), "design_bought").size(), 1u);
    EXPECT_TRUE(InOrder(Road(), {"design_refused", "design_bought", "bus OnDesignSelected",
                                 "bus OnDesignSelected", "bus OnDesignSelected"}))
        << ::testing::PrintToString(Road());
    EXPECT_EQ(StoredInt("soft_currency_key"), 20);
    EXPECT_EQ(StoredInt("design_unlocks_rooms/Bedroom"), 2);

    // The next start: the bought design is the player's, and nothing is paid again.
    ASSERT_EQ(Play("designs_script.json"), 0) << Output();
    const std::vector<std::string> again = Road();
    EXPECT_TRUE(Only(again, "design_bought").empty());
    EXPECT_EQ(Only(again, "design_refused").size(), 1u);
    EXPECT_EQ(std::count(again.begin(), again.end(), "bus OnDesignSelected"), 3);
    EXPECT_EQ(StoredInt("soft_currency_key"), 20);
}

TEST_F(GameRoadTest, RestartAsksOnlyOnceSomethingIsPlacedAndRebuildsOnlyOnYes) {
    ASSERT_EQ(Play("restart_script.json"), 0) << Output();
    const std::vector<std::string> road = Road();
    // With nothing placed, Restart rebuilds at once; after the bed, it asks, No keeps the room and
    // Yes rebuilds it with a fresh box and Ready hidden.
    EXPECT_TRUE(
        InOrder(road, {"level_built 1", "progress_shown 1 0", "screen_shown Game", "bus OnLevelRestarted",
                       "level_built 1", "screen_shown Game", "item_placed", "progress_shown 1 1",
                       "dialog_opened", "dialog_answered no", "dialog_opened", "dialog_answered yes",
                       "bus OnLevelRestarted", "level_built 1", "box_put", "screen_shown Main",
                       "progress_shown 1 0", "screen_shown Game", "bus OnLevelStarted"}))
        << ::testing::PrintToString(road);
    EXPECT_EQ(std::count(road.begin(), road.end(), "bus OnLevelRestarted"), 2);
    EXPECT_EQ(std::count(road.begin(), road.end(), "dialog_opened"), 2);
    EXPECT_FALSE(Contains(road, "ready_shown"));
    EXPECT_FALSE(Contains(road, "bus OnAllInteriorsPlaced"));
    EXPECT_EQ(StoredInt("current_level_key"), -1); // never changed: still the default, not stored
}

TEST_F(GameRoadTest, FinishingTheLastLevelOfTheListIsCelebratedBeforeTheListStartsAgain) {
    // The bot plays the list's last level and the one after it (the first again).
    const int last = LevelCount();
    ASSERT_GT(last, 1);
    const auto built = [](int level) {
        return "level_built " + std::to_string(level);
    };
    ASSERT_TRUE(Store({{"current_level_key", last}}));
    ASSERT_EQ(_run.Run("--headless --bot --bot-levels 2 --data-dir " + _run.Path("data") + " --trace " +
                       _run.Path("trace.jsonl")),
              0)
        << Output();
    const std::vector<std::string> road = Road();
    EXPECT_TRUE(InOrder(road, {built(last), "bus OnNextLevel", built(last + 1), "screen_shown Main",
                               "all_rooms_done", "bus OnNextLevel", built(last + 2)}))
        << ::testing::PrintToString(road);
    EXPECT_EQ(std::count(road.begin(), road.end(), "all_rooms_done"), 1);
    EXPECT_EQ(StoredInt("current_level_key"), last + 2);
}

// A disk that fills up or cannot be written at all: the game plays on, its analytics events wait
// in memory, and the player's progress is either all kept or its loss is the run's last word.
TEST_F(GameRoadTest, AFullOrReadOnlyDiskKeepsTheProgressOrSaysItIsLost) {
    const furnish::testing::ScopedMount tiny = furnish::testing::ScopedMount::Tmpfs("64k");
    if (!tiny.Mounted()) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    const std::string data = (tiny.Path() / "data").string();
    ASSERT_EQ(_run.Run("--headless --bot --bot-levels 20 --data-dir " + data), 0) << Output();
    EXPECT_NE(Output().find("events are kept in memory only"), std::string::npos) << Output();
    EXPECT_EQ(StoreFile::Integers(data + "/store.sqlite3")["current_level_key"], 21) << Output();

    // The same folder seen read-only: the stored level is read, and the run's progress is lost.
    const furnish::testing::ScopedMount readOnly = furnish::testing::ScopedMount::ReadOnlyView(data);
    ASSERT_TRUE(readOnly.Mounted());
    ASSERT_EQ(_run.Run("--headless --bot --bot-levels 2 --data-dir " + readOnly.Path().string()), 1)
        << Output();
    EXPECT_NE(Output().find("bot: 2 levels completed"), std::string::npos) << Output();
    const std::string last = Output().substr(Output().rfind('\n', Output().size() - 2) + 1);
    EXPECT_NE(last.find("stored values could not be saved"), std::string::npos) << Output();
    EXPECT_EQ(StoreFile::Integers(data + "/store.sqlite3")["current_level_key"], 21);
}

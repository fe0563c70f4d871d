// The road of one level through the real game: the furnish executable plays
// Game_Scene from a script with a fresh data directory, and the trace and the
// store it leaves behind are read back.

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
const std::string FIXTURES = std::string(std::getenv("FURNISH_SOURCE_DIR")) + "/tests/e2e/fixtures";

class GameRoadTest : public ::testing::Test {
protected:
    GameRoadTest()
        : _work(std::filesystem::temp_directory_path() / ("furnish-road-" + std::to_string(::getpid()))) {
        std::filesystem::remove_all(_work);
        std::filesystem::create_directories(_work / "data");
    }
    ~GameRoadTest() override { std::filesystem::remove_all(_work); }

    // Plays a script on Game_Scene with this test's data directory; returns the exit code.
    int Play(const std::string& script) {
        const std::string command = std::string(std::getenv("FURNISH_BINARY_DIR")) +
                                    "/apps/furnish/furnish --headless --scene Game_Scene --data-dir " +
                                    (_work / "data").string() + " --script " + FIXTURES + "/" + script +
                                    " --trace " + (_work / "trace.jsonl").string() + " >" +
                                    (_work / "output.txt").string() + " 2>&1";
        const int status = std::system(command.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Output() const {
        std::ifstream file(_work / "output.txt");
        return {std::istreambuf_iterator<char>(file), {}};
    }
    // The trace as "event detail" lines, the detail telling the lines of one event apart.
    std::vector<std::string> Road() const {
        std::vector<std::string> road;
        std::ifstream file(_work / "trace.jsonl");
        for (std::string line; std::getline(file, line);) {
            rapidjson::Document json;
            json.Parse(line.c_str());
            const std::string event = json["event"].GetString();
            if (event == "step" || event == "pointer") {
                continue;
            }
            std::string entry = event;
            for (const char* detail : {"type", "name", "level", "placement"}) {
                if (json.HasMember(detail)) {
                    const rapidjson::Value& value = json[detail];
                    entry += " " + (value.IsString() ? std::string(value.GetString())
                                                     : std::to_string(value.GetInt()));
                }
            }
            road.push_back(entry);
        }
        return road;
    }
    // An integer entry of the store the run left behind, or -1 when it is missing.
    long StoredInt(const std::string& key) const {
        sqlite3* database = nullptr;
        long value = -1;
        const std::string file = (_work / "data" / "store.sqlite3").string();
        if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(database, "SELECT value FROM entries WHERE key = ?1", -1, &statement,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT);
                if (sqlite3_step(statement) == SQLITE_ROW) {
                    value = sqlite3_column_int64(statement, 0);
                }
            }
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return value;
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

private:
    std::filesystem::path _work;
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

    // The next start of the game goes on at level 2.
    ASSERT_EQ(Play("idle_script.json"), 0) << Output();
    EXPECT_TRUE(Contains(Road(), "level_built 2")) << ::testing::PrintToString(Road());
    EXPECT_FALSE(Contains(Road(), "level_built 1"));
}

TEST_F(GameRoadTest, ARestartRebuildsTheLevelWithAFreshBoxAndReadyHidden) {
    ASSERT_EQ(Play("restart_script.json"), 0) << Output();
    const std::vector<std::string> road = Road();
    EXPECT_TRUE(InOrder(road, {"level_built 1", "screen_shown Game", "item_placed", "bus OnLevelRestarted",
                               "level_built 1", "box_put", "screen_shown Main", "screen_shown Game",
                               "bus OnLevelStarted"}))
        << ::testing::PrintToString(road);
    EXPECT_FALSE(Contains(road, "ready_shown"));
    EXPECT_FALSE(Contains(road, "bus OnAllInteriorsPlaced"));
    EXPECT_EQ(StoredInt("current_level_key"), -1); // never changed: still the default, not stored
}

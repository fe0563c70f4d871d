// furnish --headless --bot over the game's content with a fresh data
// directory: every level of the list is built, finished with Ready and left
// through Continue, and the store holds the level number and the coins that
// follow; a level that cannot be completed, a bad bot option and a run cut
// short each end with the exit code and message they should.

#include "tests/apps/bot/ContentCopy.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/StoreFile.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using furnish::test::ContentCopy;
using furnish::test::FurnishRun;
using furnish::test::StoreFile;

namespace {

// The trace lines that tell levels apart: "level_built N", "ready_shown" and "OnNextLevel".
std::vector<std::string> LevelRoad(const FurnishRun& run) {
    std::vector<std::string> road;
    for (const std::string& line : run.LinesWith("trace.jsonl", "\"event\"")) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        const std::string event = json["event"].GetString();
        if (event == "level_built") {
            road.push_back("level_built " + std::to_string(json["level"].GetInt()));
        } else if (event == "ready_shown" || (event == "bus" && json["name"] == "OnNextLevel")) {
            road.push_back(event == "bus" ? "OnNextLevel" : event);
        }
    }
    return road;
}

int LevelCount() {
    const rapidjson::Document scene = ContentCopy::Read("scenes/Game_Scene.json");
    const rapidjson::Value* levels = ContentCopy::ComponentField(scene, "LevelsController", "_levels");
    return levels && levels->IsArray() ? static_cast<int>(levels->Size()) : 0;
}

int Reward() {
    const rapidjson::Document canvas = ContentCopy::Read("templates/ui/Canvas.json");
    const rapidjson::Value* reward = ContentCopy::ComponentField(canvas, "ResultScreen", "_reward");
    return reward && reward->IsInt() ? reward->GetInt() : -1;
}

// The kind of an item template's controller: "Wall", "Carpet" or "Standing" (general and floor).
std::string KindOf(const std::string& itemName) {
    const rapidjson::Document item = ContentCopy::Read("templates/items/" + itemName + ".json");
    const std::string type = item["components"][0]["type"].GetString();
    if (type == "InteriorObjectWallController") {
        return "Wall";
    }
    return type == "InteriorObjectFloorCarpetController" ? "Carpet" : "Standing";
}

// What breaks the placement rules in the levels a run played, as readable lines: two items of
// one kind on a floor cell, and wall items whose cells are not all along the +X or +Z wall.
std::vector<std::string> PlacementFaults(const FurnishRun& run) {
    struct Placement {
        std::string item;
        std::string kind;
        std::vector<std::string> cells;
    };
    std::vector<std::string> faults;
    std::vector<Placement> level;
    int columns = 0;
    int rows = 0;
    const auto check = [&] {
        for (std::size_t a = 0; a < level.size(); ++a) {
            for (std::size_t b = a + 1; b < level.size(); ++b) {
                for (const std::string& cell : level[a].cells) {
                    // Only floor cells: two items of one name (two nightstands) give their top
                    // cells the same path.
                    if (cell.find("/Cells/") != std::string::npos && level[a].kind == level[b].kind &&
                        std::find(level[b].cells.begin(), level[b].cells.end(), cell) !=
                            level[b].cells.end()) {
                        faults.push_back(level[a].item + " and " + level[b].item + " share " + cell);
                    }
                }
            }
            if (level[a].kind != "Wall") {
                continue;
            }
            bool alongX = true; // every cell in the last column, along the +X wall
            bool alongZ = true; // every cell in the last row, along the +Z wall
            for (const std::string& cell : level[a].cells) {
                // Floor cells are named Cell_<column>_<row>.
                const std::size_t at = cell.rfind("Cell_");
                alongX = alongX && std::stoi(cell.substr(at + 5, 2)) == columns - 1;
                alongZ = alongZ && std::stoi(cell.substr(at + 8, 2)) == rows - 1;
            }
            if (!alongX && !alongZ) {
                faults.push_back(level[a].item + " is off its wall");
            }
        }
        level.clear();
    };
    for (const std::string& line : run.LinesWith("trace.jsonl", "\"event\"")) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        const std::string event = json["event"].GetString();
        if (event == "level_built") {
            check();
            const std::string room = json["room"].GetString();
            const rapidjson::Document roomFile =
                ContentCopy::Read("templates/rooms/" + room.substr(room.rfind('/') + 1) + ".json");
            columns = ContentCopy::ComponentField(roomFile, "FloorCreater", "_countX")->GetInt();
            rows = ContentCopy::ComponentField(roomFile, "FloorCreater", "_countZ")->GetInt();
        } else if (event == "item_placed") {
            const std::string item = json["item"].GetString();
            Placement placement{item, KindOf(item.substr(item.rfind('/') + 1)), {}};
            for (const rapidjson::Value& cell : json["cells"].GetArray()) {
                placement.cells.emplace_back(cell.GetString());
            }
            level.push_back(std::move(placement));
        }
    }
    check();
    return faults;
}

std::string BotRun(const FurnishRun& run, const std::string& arguments) {
    return "--headless --bot --data-dir " + run.Path("data") + " --trace " + run.Path("trace.jsonl") + " " +
           arguments;
}

} // namespace

TEST(LevelBot, PlaysEveryLevelOfTheListThroughReadyAndContinue) {
    const int levels = LevelCount();
    const int reward = Reward();
    ASSERT_GT(levels, 0);
    ASSERT_GT(reward, 0);
    const FurnishRun run;
    ASSERT_EQ(run.Run(BotRun(run, "")), 0) << run.Output();
    EXPECT_NE(run.Output().find("bot: " + std::to_string(levels) + " levels completed"), std::string::npos)
        << run.Output();

    // Each level is built, shows Ready and leads on to the next, in order; the last Continue builds
    // the first level's room again as level number levels + 1.
    std::vector<std::string> expected;
    for (int level = 1; level <= levels; ++level) {
        expected.insert(expected.end(),
                        {"level_built " + std::to_string(level), "ready_shown", "OnNextLevel"});
    }
    expected.push_back("level_built " + std::to_string(levels + 1));
    EXPECT_EQ(LevelRoad(run), expected);

    const std::map<std::string, long> stored = StoreFile::Integers(run.Path("data/store.sqlite3"));
    ASSERT_TRUE(stored.contains("current_level_key") && stored.contains("soft_currency_key"));
    EXPECT_EQ(stored.at("current_level_key"), levels + 1);
    EXPECT_EQ(stored.at("soft_currency_key"), static_cast<long>(levels) * reward);

    // Every item it placed rests where the rules allow: wall items on their walls, and no cell
    // held by two items of one kind.
    EXPECT_EQ(PlacementFaults(run), std::vector<std::string>{});
}

TEST(LevelBot, GoesOnFromTheStoredLevelForTheLevelsAsked) {
    const FurnishRun run;
    ASSERT_EQ(run.Run(BotRun(run, "--bot-levels 2")), 0) << run.Output();
    ASSERT_EQ(run.Run(BotRun(run, "--bot-levels 1")), 0) << run.Output();
    EXPECT_EQ(LevelRoad(run),
              (std::vector<std::string>{"level_built 3", "ready_shown", "OnNextLevel", "level_built 4"}));
    EXPECT_EQ(StoreFile::Integers(run.Path("data/store.sqlite3")).at("current_level_key"), 4);
}

TEST(LevelBot, ALevelThatCannotBeCompletedFailsTheRunNamingLevelAndItem) {
    const ContentCopy content;
    content.Write("levels/Level01.json", furnish::test::OverfullBedroom());
    const FurnishRun run;
    EXPECT_EQ(run.Run(BotRun(run, "--content " + content.Root())), 1);
    EXPECT_NE(run.Output().find("level 1 (Level01): item 7 'Bed': no valid spot in the room"),
              std::string::npos)
        << run.Output();
    EXPECT_NE(run.Output().find("bot: 0 levels completed"), std::string::npos) << run.Output();
    EXPECT_EQ(run.LinesWith("trace.jsonl", "\"bot_failed\"").size(), 1u);
}

TEST(LevelBot, RunsCutShortAndBadOptionsFail) {
    const FurnishRun run;
    EXPECT_EQ(run.Run(BotRun(run, "--frames 30")), 1);
    EXPECT_NE(run.Output().find("stopped after 30 frames"), std::string::npos) << run.Output();
    for (const char* arguments : {"--headless --bot-levels 2", "--headless --bot --bot-levels 0",
                                  "--bot --memory-store", "--headless --bot --script none.json"}) {
        SCOPED_TRACE(arguments);
        EXPECT_EQ(run.Run(arguments), 2) << run.Output();
    }
}

TEST(LevelBot, AScreenshotShowsWhereTheBotLeftTheGameOrTheRunFails) {
    const FurnishRun run;
    ASSERT_EQ(run.Run(BotRun(run, "--bot-levels 1 --screenshot " + run.Path("end.png"))), 0) << run.Output();
    // A PNG of the screen's size: the signature, then the IHDR chunk's width and height.
    const std::string png = run.Read("end.png");
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    const auto bigEndian = [&png](std::size_t at) {
        return static_cast<unsigned char>(png[at]) << 24 | static_cast<unsigned char>(png[at + 1]) << 16 |
               static_cast<unsigned char>(png[at + 2]) << 8 | static_cast<unsigned char>(png[at + 3]);
    };
    EXPECT_EQ(png.substr(12, 4), "IHDR");
    EXPECT_EQ(bigEndian(16), 720);
    EXPECT_EQ(bigEndian(20), 1280);

    // A file that cannot be written (its folder is a file) fails the run, naming it.
    EXPECT_EQ(run.Run(BotRun(run, "--bot-levels 1 --screenshot " + run.Path("end.png/inner.png"))), 1);
    EXPECT_NE(run.Output().find("inner.png"), std::string::npos) << run.Output();
}

// Placing items through the real input path: the furnish executable plays
// Game_Scene from a script of pointer events, and the game's own trace lines
// say where each release left the item.

#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {
using furnish::test::FurnishRun;

// The bedroom's walls: an item hung on the +Z wall stands at z = 2.25, one on the +X wall at
// x = 2.25 (half a cell in front of the wall's face).
constexpr float ON_THE_WALL = 2.25f;

struct ItemEvent {
    std::string event; // item_lifted, item_placed, item_returned
    float x = 0.0f;
    float z = 0.0f;
};

std::vector<ItemEvent> EventsOf(const FurnishRun& run, const std::string& item) {
    std::vector<ItemEvent> events;
    for (const std::string& line : run.LinesWith("trace.jsonl", "\"item\":\"" + item + "\"")) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        const std::string event = json["event"].GetString();
        if (event.rfind("item_", 0) != 0) {
            continue;
        }
        const rapidjson::Value& position = json["position"];
        events.push_back({event, position[0].GetFloat(), position[2].GetFloat()});
    }
    return events;
}

bool Near(float a, float b) {
    return std::abs(a - b) < 1e-4f;
}

// One run of the script for all the tests below.
class Placement : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run = new FurnishRun();
        code = run->Run("--headless --scene Game_Scene --memory-store --script " + FurnishRun::Fixtures() +
                        "/placement/picture_on_the_walls.json --trace " + run->Path("trace.jsonl"));
    }
    static void TearDownTestSuite() {
        delete run;
        run = nullptr;
    }
    void SetUp() override { ASSERT_EQ(code, 0) << run->Output(); }

    static inline FurnishRun* run = nullptr;
    static inline int code = -1;
};
} // namespace

// Level 2's picture (its room reached through level 1) comes out of its box, is dragged straight to the +Z
// wall and let go, slid along that wall four times by a finger over the wall, led to the +X wall (where it
// turns to hang on it), jerked off the wall and let go in the next frame, and finally dragged slowly toward
// the room until it lets go a row in front of the wall.
TEST_F(Placement, APictureDraggedToAWallHangsThereEveryTimeAndNeverOffIt) {
    std::vector<std::string> releases;
    std::vector<ItemEvent> placed;
    for (const ItemEvent& event : EventsOf(*run, "Room/Bedroom/Picture")) {
        if (event.event != "item_lifted") {
            releases.push_back(event.event);
        }
        if (event.event == "item_placed") {
            placed.push_back(event);
        }
        // Wherever a release leaves it, the picture hangs on a wall (or waits at the spawn point
        // before its first placement, which this script never asks for).
        EXPECT_TRUE(Near(event.z, ON_THE_WALL) || Near(event.x, ON_THE_WALL))
            << event.event << " at " << event.x << ", " << event.z;
    }
    EXPECT_EQ(releases,
              (std::vector<std::string>{"item_placed", "item_placed", "item_placed", "item_placed",
                                        "item_placed", "item_placed", "item_returned", "item_placed"}));
    ASSERT_EQ(placed.size(), 7u);

    // Along the +Z wall it followed the finger to five different places.
    std::set<float> alongTheWall;
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_TRUE(Near(placed[k].z, ON_THE_WALL));
        alongTheWall.insert(placed[k].x);
    }
    EXPECT_EQ(alongTheWall.size(), 5u);
    // Then it hung on the +X wall, and stayed there.
    EXPECT_TRUE(Near(placed[5].x, ON_THE_WALL));
    EXPECT_TRUE(Near(placed[6].x, ON_THE_WALL));
}

// The same run ends by dragging the bed until the finger is over the +Z wall: the bed follows to
// the wall and is placed against it.
TEST_F(Placement, AnItemFollowsAFingerOverTheWallToTheWall) {
    const std::vector<ItemEvent> bed = EventsOf(*run, "Room/Bedroom/Bed");
    ASSERT_FALSE(bed.empty());
    // Four cells deep, so its middle stops a cell's depth and a half before the wall's face at 2.5.
    EXPECT_EQ(bed.back().event, "item_placed");
    EXPECT_NEAR(bed.back().z, 1.5f, 1e-4f);
}

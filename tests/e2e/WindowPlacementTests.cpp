// A picture hung with the mouse in the desktop window under a virtual X
// display: over a content copy whose first level holds only the picture, the
// mouse takes it out of its box and drags it straight to the +Z wall, slides it
// along that wall with the pointer over the wall, then leads it to the +X wall;
// every release places it, on a wall.

#include "tests/apps/bot/ContentCopy.h"
#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/WindowDriver.h"

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

using furnish::test::ContentCopy;
using furnish::test::FurnishRun;
using furnish::test::WindowDriver;

namespace {
constexpr int WINDOW_HEIGHT = 1280;
constexpr int DRAG_STEPS = 5; // mouse moves of each drag
// Where the picture hangs in the bedroom: half a cell in front of the +Z or the +X wall.
constexpr float ON_THE_WALL = 2.25f;

// Points in pixels from the lower-left corner, as the trace writes them.
struct Pixel {
    int x = 0;
    int y = 0;
    std::string Traced() const { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; }
};

// The picture out of its box, then finger points over the walls: along the +Z wall (seen on the
// left) and then on the +X wall (on the right). Each drag starts with a press on the picture where
// it hangs, a little above the finger point that put it there.
const Pixel OUT_OF_THE_BOX{560, 590};
const Pixel FINGERS[] = {{212, 779}, {163, 748}, {260, 809}, {504, 778}};
constexpr int PRESS_ABOVE = 36;

// Drags in even steps from one point to another, waiting for each move line.
void DragTo(WindowDriver& driver, Pixel from, Pixel to) {
    for (int step = 1; step <= DRAG_STEPS; ++step) {
        const Pixel point{from.x + (to.x - from.x) * step / DRAG_STEPS,
                          from.y + (to.y - from.y) * step / DRAG_STEPS};
        driver.Move(point.x, WINDOW_HEIGHT - point.y)
            .Await("\"kind\":\"move\",\"position\":" + point.Traced());
    }
}
} // namespace

TEST(WindowPlacement, APictureDraggedWithTheMouseToAWallHangsThereEveryTime) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    const ContentCopy content;
    content.Write("levels/Level01.json",
                  R"({"room": "rooms/Bedroom", "interiors": [{"prefab": "items/Picture", "angle": 0}]})");
    const std::string game = "--memory-store --content " + content.Root() + " --scene Game_Scene";
    FurnishRun run;

    // Where Start and the box are, from a headless run that taps them by name.
    std::ofstream(run.Path("aims.json"))
        << R"({"steps": [{"do": "tap", "widget": "Canvas/MainScreen/StartButton"},)"
        << R"({"do": "tap", "object": "Game_Scene:BoxSpot/Box"}]})";
    ASSERT_EQ(run.Run("--headless " + game + " --script " + run.Path("aims.json") + " --trace " +
                      run.Path("aims.jsonl")),
              0)
        << run.Output();
    const auto pressOn = [&run](const std::string& receiver) {
        for (const std::string& line : run.LinesWith("aims.jsonl", "\"kind\":\"press\"")) {
            rapidjson::Document json;
            json.Parse(line.c_str());
            if (json["receiver"] == receiver.c_str()) {
                return Pixel{static_cast<int>(std::lround(json["position"][0].GetDouble())),
                             static_cast<int>(std::lround(json["position"][1].GetDouble()))};
            }
        }
        ADD_FAILURE() << "the headless run pressed nothing on " << receiver;
        return Pixel{};
    };
    const Pixel start = pressOn("Canvas/MainScreen/StartButton");
    const Pixel box = pressOn("BoxSpot/Box");
    ASSERT_FALSE(HasFailure());

    WindowDriver driver;
    driver.Click(start.x, WINDOW_HEIGHT - start.y)
        .Await("\"name\":\"OnLevelStarted\"")
        .Click(box.x, WINDOW_HEIGHT - box.y)
        .Await("\"event\":\"box_opened\"")
        .PressUntil(OUT_OF_THE_BOX.x, WINDOW_HEIGHT - OUT_OF_THE_BOX.y, "\"event\":\"item_lifted\"");
    Pixel from = OUT_OF_THE_BOX;
    bool first = true;
    for (const Pixel finger : FINGERS) {
        if (!first) {
            from.y += PRESS_ABOVE;
            driver.Down(from.x, WINDOW_HEIGHT - from.y)
                .Await("\"kind\":\"press\",\"position\":" + from.Traced());
        }
        first = false;
        DragTo(driver, from, finger);
        driver.Up().Await("\"kind\":\"release\",\"position\":" + finger.Traced());
        from = finger;
    }
    ASSERT_EQ(driver.Run(run, game), 0) << run.Read("furnish.txt") << run.Read("trace.jsonl");

    // Every release placed the picture, each time on a wall: three times along the +Z wall at
    // three places, then on the +X wall.
    std::vector<std::string> releases;
    std::vector<std::pair<float, float>> placed;
    for (const std::string& line : run.LinesWith("trace.jsonl", "\"item\":\"Room/Bedroom/Picture\"")) {
        rapidjson::Document json;
        json.Parse(line.c_str());
        const std::string event = json["event"].GetString();
        if (event == "item_placed" || event == "item_returned") {
            releases.push_back(event);
        }
        if (event == "item_placed") {
            placed.emplace_back(json["position"][0].GetFloat(), json["position"][2].GetFloat());
        }
    }
    ASSERT_EQ(releases, std::vector<std::string>(4, "item_placed")) << run.Read("trace.jsonl");
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_NEAR(placed[k].second, ON_THE_WALL, 1e-4f) << k;
    }
    EXPECT_NE(placed[0].first, placed[1].first);
    EXPECT_NE(placed[1].first, placed[2].first);
    EXPECT_NEAR(placed[3].first, ON_THE_WALL, 1e-4f);
}

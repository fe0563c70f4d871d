// The real game in a desktop window under a virtual X display, played with the
// mouse through the X server: Start, a tap on the box, a press on the item that
// comes out, a drag in several steps to a free floor cell and a release. The
// pixels come from a headless run of the same steps by script, whose trace
// says where each aimed step pressed, so content changes do not break the test.

#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/WindowDriver.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

using furnish::test::FurnishRun;
using furnish::test::WindowDriver;

namespace {
constexpr int WINDOW_HEIGHT = 1280; // furnish's default window and headless screen height
constexpr int DRAG_STEPS = 6;       // mouse moves between the press on the item and the release

// A pointer position in whole pixels from the lower-left corner, as a trace writes it.
struct Pixel {
    int x = 0;
    int y = 0;
    // The same point in window pixels from the top-left corner.
    int WindowY() const { return WINDOW_HEIGHT - y; }
    std::string Traced() const { return "[" + std::to_string(x) + "," + std::to_string(y) + "]"; }
};

// The rounded "position" of a trace line; fails the test when the line has none.
Pixel PositionOf(const std::string& line) {
    const std::size_t at = line.find("\"position\":[");
    double x = 0.0;
    double y = 0.0;
    EXPECT_TRUE(at != std::string::npos && std::sscanf(line.c_str() + at + 12, "%lf,%lf", &x, &y) == 2)
        << "no position in " << line;
    return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

// The field's text from a trace line, up to the end of the field ("" when absent).
std::string FieldOf(const std::string& line, const std::string& field) {
    const std::string key = "\"" + field + "\":";
    const std::size_t at = line.find(key);
    if (at == std::string::npos) {
        return {};
    }
    const std::size_t start = at + key.size();
    const std::size_t end = line[start] == '[' ? line.find(']', start) + 1 : line.find_first_of(",}", start);
    return line.substr(start, end - start);
}

// Where the headless run's steps pressed and released.
struct Aims {
    Pixel start;
    Pixel box;
    Pixel item;
    Pixel cell;
    std::string cells; // the cells the item claimed there
};

Aims AimsFromHeadlessRun(const FurnishRun& run) {
    Aims aims;
    const auto press = [&](const std::string& receiver) {
        const auto lines = run.LinesWith("headless.jsonl", "\"kind\":\"press\"");
        for (const std::string& line : lines) {
            if (FieldOf(line, "receiver") == "\"" + receiver + "\"") {
                return PositionOf(line);
            }
        }
        ADD_FAILURE() << "the headless run pressed nothing on " << receiver;
        return Pixel{};
    };
    aims.start = press("Canvas/MainScreen/StartButton");
    aims.box = press("BoxSpot/Box");
    aims.item = press("Room/Bedroom/Bed");
    const auto releases = run.LinesWith("headless.jsonl", "\"kind\":\"release\"");
    const auto placed = run.LinesWith("headless.jsonl", "\"event\":\"item_placed\"");
    if (releases.empty() || placed.empty()) {
        ADD_FAILURE() << "the headless run placed nothing";
        return aims;
    }
    aims.cell = PositionOf(releases.back());
    aims.cells = FieldOf(placed.front(), "cells");
    return aims;
}
} // namespace

TEST(WindowGame, StartOpenTheBoxAndDragTheItemOntoTheFloorWithTheMouse) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FurnishRun run;
    ASSERT_EQ(run.Run("--headless --memory-store --scene Game_Scene --script " + FurnishRun::Fixtures() +
                      "/window_game_script.json --trace " + run.Path("headless.jsonl")),
              0)
        << run.Output();
    const Aims aims = AimsFromHeadlessRun(run);
    ASSERT_FALSE(HasFailure()) << run.Read("headless.jsonl");

    // Each drag step waits for its own move line, so the moves cannot merge into one frame.
    WindowDriver driver;
    driver.Click(aims.start.x, aims.start.WindowY())
        .Await("\"name\":\"OnLevelStarted\"")
        .Click(aims.box.x, aims.box.WindowY())
        .Await("\"event\":\"box_opened\"")
        .PressUntil(aims.item.x, aims.item.WindowY(), "\"event\":\"item_lifted\"");
    std::vector<Pixel> steps;
    for (int step = 1; step <= DRAG_STEPS; ++step) {
        const Pixel point{aims.item.x + (aims.cell.x - aims.item.x) * step / DRAG_STEPS,
                          aims.item.y + (aims.cell.y - aims.item.y) * step / DRAG_STEPS};
        // A step that does not move the pointer writes no move line to wait for.
        ASSERT_TRUE(steps.empty() || point.Traced() != steps.back().Traced()) << "drag too short";
        steps.push_back(point);
        driver.Move(point.x, point.WindowY()).Await("\"kind\":\"move\",\"position\":" + point.Traced());
    }
    driver.Up().Await("\"kind\":\"release\",\"position\":" + aims.cell.Traced());
    const int code = driver.Run(run, "--memory-store --scene Game_Scene");
    ASSERT_EQ(code, 0) << run.Output() << run.Read("furnish.txt") << run.Read("trace.jsonl");

    // SIGTERM ended the loop like the close button: the run reports its frames and exits with 0.
    EXPECT_NE(run.Read("furnish.txt").find("frames in a window"), std::string::npos)
        << run.Read("furnish.txt");
    EXPECT_EQ(run.LinesWith("trace.jsonl", "\"name\":\"OnLevelStarted\"").size(), 1u);
    const auto lifted = run.LinesWith("trace.jsonl", "\"event\":\"item_lifted\"");
    ASSERT_EQ(lifted.size(), 1u) << run.Read("trace.jsonl");
    EXPECT_EQ(FieldOf(lifted.front(), "item"), "\"Room/Bedroom/Bed\"");

    // The window's pointer lines: the press that lifted the item, every drag step, the release.
    const auto held = run.LinesWith("trace.jsonl", "\"receiver\":\"Room/Bedroom/Bed\",\"source\":\"window\"");
    ASSERT_EQ(held.size(), steps.size() + 2) << run.Read("trace.jsonl");
    EXPECT_EQ(FieldOf(held.front(), "kind"), "\"press\"") << held.front();
    EXPECT_EQ(FieldOf(held.front(), "position"), aims.item.Traced());
    for (std::size_t index = 0; index < steps.size(); ++index) {
        EXPECT_EQ(FieldOf(held[index + 1], "kind"), "\"move\"") << held[index + 1];
        EXPECT_EQ(FieldOf(held[index + 1], "position"), steps[index].Traced());
    }
    EXPECT_EQ(FieldOf(held.back(), "kind"), "\"release\"") << held.back();

    // The mouse placed the item on the cells the script's finger did.
    const auto placed = run.LinesWith("trace.jsonl", "\"event\":\"item_placed\"");
    ASSERT_EQ(placed.size(), 1u) << run.Read("trace.jsonl");
    EXPECT_EQ(FieldOf(placed.front(), "item"), "\"Room/Bedroom/Bed\"");
    EXPECT_EQ(FieldOf(placed.front(), "cells"), aims.cells);
    EXPECT_TRUE(run.LinesWith("trace.jsonl", "\"event\":\"item_returned\"").empty());
}

// The desktop window under a virtual X display: furnish opens its window on
// the Drag_Test scene, says when its first frame is on screen, and a real
// mouse click through the X server reaches the button as a press and a click,
// and a press keeps the point it was made at when the mouse moves on at once.

#include "tests/e2e/FurnishRun.h"
#include "tests/e2e/WindowDriver.h"
#include "tests/engine/storage/ScopedMount.h"

#include <gtest/gtest.h>

using furnish::test::FurnishRun;
using furnish::test::WindowDriver;

TEST(Window, AMouseClickPressesTheButtonUnderIt) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FurnishRun run;
    // The button covers 40..280 x 40..160 pixels from the lower-left corner of the 720 x 1280 window.
    const int code =
        WindowDriver()
            .Click(160, 1180)
            .Await("\"kind\":\"release\"")
            .Run(run, "--memory-store --content " + FurnishRun::Fixtures() + "/content --scene Drag_Test");
    ASSERT_EQ(code, 0) << run.Output() << run.Read("furnish.txt");
    EXPECT_NE(run.Read("furnish.txt").find("furnish: ready"), std::string::npos);

    const auto pointer = run.LinesWith("trace.jsonl", "\"event\":\"pointer\"");
    ASSERT_GE(pointer.size(), 2u) << run.Read("furnish.txt");
    EXPECT_NE(
        pointer.front().find("\"kind\":\"press\",\"position\":[160,100],\"receiver\":\"Canvas/Button\""),
        std::string::npos)
        << pointer.front();
    EXPECT_NE(pointer.back().find("\"kind\":\"release\""), std::string::npos) << pointer.back();
    EXPECT_NE(pointer.back().find("\"receiver\":\"Canvas/Button\""), std::string::npos) << pointer.back();
}

TEST(Window, APressIsWhereTheButtonWentDownThoughTheMouseMovesOnAtOnce) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    FurnishRun run;
    // Down on the button and away from it with no wait between, as a quick grab-and-flick does:
    // both reach the game in one frame, and the press must still be on the button.
    const int code =
        WindowDriver()
            .Down(160, 1180)
            .Move(600, 600)
            .Up()
            .Await("\"kind\":\"release\"")
            .Run(run, "--memory-store --content " + FurnishRun::Fixtures() + "/content --scene Drag_Test");
    ASSERT_EQ(code, 0) << run.Output() << run.Read("furnish.txt");
    const auto presses = run.LinesWith("trace.jsonl", "\"kind\":\"press\"");
    ASSERT_EQ(presses.size(), 1u) << run.Read("trace.jsonl");
    EXPECT_NE(presses.front().find("\"position\":[160,100],\"receiver\":\"Canvas/Button\""),
              std::string::npos)
        << presses.front();
    const auto releases = run.LinesWith("trace.jsonl", "\"kind\":\"release\"");
    ASSERT_EQ(releases.size(), 1u);
    EXPECT_NE(releases.front().find("\"position\":[600,680]"), std::string::npos) << releases.front();
}

// A store that cannot be written: the player is told once, in the window's title, while the game
// plays on from memory.
TEST(Window, AStoreThatCannotBeWrittenIsShownOnceInTheTitle) {
    if (const std::string missing = WindowDriver::MissingTools(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    furnish::testing::TemporaryDirectory data;
    FurnishRun earlier; // leaves the store file an earlier run of the game would have left
    ASSERT_EQ(earlier.Run("--headless --frames 1 --data-dir " + data.Path().string()), 0) << earlier.Output();
    const furnish::testing::ScopedMount readOnly = furnish::testing::ScopedMount::ReadOnlyView(data.Path());
    if (!readOnly.Mounted()) {
        GTEST_SKIP() << "a read-only mount needs root";
    }
    FurnishRun run;
    const int code = WindowDriver()
                         .AwaitTitle("progress cannot be saved: the file is read-only")
                         .Click(160, 1180)
                         .Await("\"kind\":\"release\"")
                         .Run(run, "--data-dir " + readOnly.Path().string() + " --content " +
                                       FurnishRun::Fixtures() + "/content --scene Drag_Test");
    EXPECT_EQ(code, 0) << run.Output() << run.Read("furnish.txt");
    const std::string log = run.Read("furnish.txt");
    const std::string notice = "the window shows that progress cannot be saved";
    const std::size_t first = log.find(notice);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(notice, first + 1), std::string::npos) << log;
}

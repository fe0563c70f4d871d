// The desktop window under a virtual X display: furnish opens its window on
// the Drag_Test scene, says when its first frame is on screen, and a real
// mouse click through the X server reaches the button as a press and a click.

#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>

using furnish::test::FurnishRun;

namespace {
bool OnPath(const char* program) {
    return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}
} // namespace

TEST(Window, AMouseClickPressesTheButtonUnderIt) {
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) {
        GTEST_SKIP() << "needs xvfb-run and xdotool (packages xvfb and xdotool, see scripts/install-deps.sh)";
    }
    FurnishRun run("window");
    // The button covers 40..280 x 40..160 pixels from the lower-left corner of the 720 x 1280 window.
    const std::string furnish = FurnishRun::Executable() + " --memory-store --content " +
                                FurnishRun::Fixtures() + "/content --scene Drag_Test --trace " +
                                run.Path("trace.jsonl");
    const int code = run.Shell("xvfb-run -a -s '-screen 0 1280x1400x24' " + FurnishRun::Fixtures() +
                               "/click_in_window.sh " + run.Path("furnish.txt") + " " +
                               run.Path("trace.jsonl") + " 160 1180 " + furnish);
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

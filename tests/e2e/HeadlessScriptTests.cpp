// Runs the furnish executable headless with a script and reads its trace back:
// the whole path from the command line through scene loading, pointer input
// and the trace file.

#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using furnish::test::FurnishRun;

namespace {
// Runs furnish headless on a memory store with a script on the Drag_Test scene of the fixtures,
// tracing into the run's trace.jsonl; returns its exit code.
int PlayDragTest(const FurnishRun& run, const std::string& script) {
    return run.Run("--headless --memory-store --trace " + run.Path("trace.jsonl") + " --content " +
                   FurnishRun::Fixtures() + "/content --scene Drag_Test --script " + FurnishRun::Fixtures() +
                   "/" + script);
}
} // namespace

TEST(HeadlessScript, TapsAButtonAndDragsABoxAcrossTheFloor) {
    const FurnishRun run;
    ASSERT_EQ(PlayDragTest(run, "drag_test_script.json"), 0) << run.Output();
    EXPECT_EQ(run.LinesWith("trace.jsonl", "\"event\":\"step\"").size(), 5u);
    const auto pointer = run.LinesWith("trace.jsonl", "\"event\":\"pointer\"");
    // Tap (press, release), press, eight moves, release.
    ASSERT_EQ(pointer.size(), 12u);
    EXPECT_NE(pointer[0].find("\"kind\":\"press\""), std::string::npos);
    EXPECT_NE(pointer[0].find("\"receiver\":\"Canvas/Button\""), std::string::npos) << pointer[0];
    EXPECT_NE(pointer[0].find("\"over\":\"Canvas/Button\""), std::string::npos) << pointer[0];
    // The press lands on the box, the drag carries the pointer off it onto the floor.
    EXPECT_NE(pointer[2].find("\"over\":\"Box\""), std::string::npos) << pointer[2];
    EXPECT_NE(pointer[10].find("\"kind\":\"move\""), std::string::npos) << pointer[10];
    EXPECT_NE(pointer[10].find("\"over\":\"Floor\""), std::string::npos) << pointer[10];
    EXPECT_NE(pointer[11].find("\"kind\":\"release\",\"position\":[460,600]"), std::string::npos)
        << pointer[11];
}

TEST(HeadlessScript, AStepThatCannotBeAimedFailsTheRun) {
    const FurnishRun run;
    EXPECT_EQ(PlayDragTest(run, "unaimable_script.json"), 1);
    EXPECT_NE(run.Output().find("step 1 (tap): no object 'Nowhere' in the loaded scenes"), std::string::npos)
        << run.Output();
    EXPECT_EQ(run.LinesWith("trace.jsonl", "script_failed").size(), 1u);
}

// However a run ends, what happens while it ends is in its trace: the game scene's music stops
// when the scenes are unloaded at the end, after the failure that ended the run.
TEST(HeadlessScript, ARunThatFailsStillTracesItsEnd) {
    struct Case {
        const char* name;
        std::string arguments;
        const char* failure; // the line just before the end, when the failure writes one
    };
    const FurnishRun run;
    const std::vector<Case> cases = {
        {"a step that cannot be aimed", "--script " + FurnishRun::Fixtures() + "/unaimable_script.json",
         "\"event\":\"script_failed\""},
        // A file where a folder should be: the screenshot cannot be written.
        {"a screenshot that cannot be written",
         "--frames 3 --screenshot " + run.Path("output.txt") + "/end.png", nullptr},
    };
    for (const Case& failing : cases) {
        SCOPED_TRACE(failing.name);
        ASSERT_EQ(run.Run("--headless --memory-store --scene Game_Scene --trace " + run.Path("trace.jsonl") +
                          " " + failing.arguments),
                  1)
            << run.Output();
        std::vector<std::string> lines = run.LinesWith("trace.jsonl", "");
        ASSERT_GE(lines.size(), 2u);
        EXPECT_NE(lines.back().find(R"("event":"sound_stopped","name":"music")"), std::string::npos)
            << lines.back();
        if (failing.failure) {
            EXPECT_NE(lines[lines.size() - 2].find(failing.failure), std::string::npos)
                << lines[lines.size() - 2];
        }
    }
}

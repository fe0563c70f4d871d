// Runs the furnish executable headless with a script and reads its trace back:
// the whole path from the command line through scene loading, pointer input
// and the trace file.

#include "tests/e2e/FurnishRun.h"

#include <gtest/gtest.h>

#include <string>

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

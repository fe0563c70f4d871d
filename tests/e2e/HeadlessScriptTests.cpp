// Runs the furnish executable headless with a script and reads its trace back:
// the whole path from the command line through scene loading, pointer input
// and the trace file.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {
std::string SourceDir() {
    return std::getenv("FURNISH_SOURCE_DIR");
}
std::string BinaryDir() {
    return std::getenv("FURNISH_BINARY_DIR");
}

struct RunResult {
    int exitCode = -1;
    std::vector<std::string> trace;
    std::string output;
};

RunResult RunFurnish(const std::string& arguments) {
    const std::filesystem::path work =
        std::filesystem::temp_directory_path() / ("furnish-e2e-" + std::to_string(::getpid()));
    std::filesystem::create_directories(work);
    const std::string trace = (work / "trace.jsonl").string();
    const std::string output = (work / "output.txt").string();
    const std::string command = BinaryDir() + "/apps/furnish/furnish --headless --memory-store --trace " +
                                trace + " " + arguments + " >" + output + " 2>&1";
    const int status = std::system(command.c_str());
    RunResult run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream traceFile(trace);
    for (std::string line; std::getline(traceFile, line);) {
        run.trace.push_back(line);
    }
    std::ifstream outputFile(output);
    run.output.assign(std::istreambuf_iterator<char>(outputFile), {});
    std::filesystem::remove_all(work);
    return run;
}

std::vector<std::string> LinesWith(const std::vector<std::string>& lines, const std::string& text) {
    std::vector<std::string> found;
    for (const std::string& line : lines) {
        if (line.find(text) != std::string::npos) {
            found.push_back(line);
        }
    }
    return found;
}
} // namespace

TEST(HeadlessScript, TapsAButtonAndDragsABoxAcrossTheFloor) {
    const std::string fixtures = SourceDir() + "/tests/e2e/fixtures";
    const RunResult run = RunFurnish("--content " + fixtures + "/content --scene Drag_Test --script " +
                                     fixtures + "/drag_test_script.json");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(LinesWith(run.trace, "\"event\":\"step\"").size(), 5u);
    const auto pointer = LinesWith(run.trace, "\"event\":\"pointer\"");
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
    const std::string fixtures = SourceDir() + "/tests/e2e/fixtures";
    const RunResult run = RunFurnish("--content " + fixtures + "/content --scene Drag_Test --script " +
                                     fixtures + "/unaimable_script.json");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("step 1 (tap): no object 'Nowhere' in the loaded scenes"), std::string::npos)
        << run.output;
    EXPECT_EQ(LinesWith(run.trace, "script_failed").size(), 1u);
}

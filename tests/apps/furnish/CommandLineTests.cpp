/*
 * Checks how command-line arguments become options, at two levels. The first three tests call the
 * parser and the usage text inside the test process and compare values or pieces of text. The last
 * one starts the built executable through a shell and looks at nothing but its exit code, so it
 * depends on the binary being found under FURNISH_BINARY_DIR or, without that variable, under the
 * current directory.
 */
#include "apps/furnish/CommandLine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/wait.h>

using namespace furnish;

TEST(CommandLine, ParsesTheHeadlessRunOptions) {
    // --screen-size is accepted because --headless stands beside it; the table of bad options has
    // it refused alone.
    Result<CommandLineOptions> parsed =
        ParseCommandLine({"--headless", "--scene", "Game_Scene", "--frames", "120", "--fixed-dt", "0.02",
                          "--data-dir", "/tmp/x", "--screen-size", "1280x720"});
    ASSERT_TRUE(parsed) << parsed.Error();
    // A reference into parsed, which has to outlive it.
    const CommandLineOptions& options = parsed.Value();
    EXPECT_TRUE(options.headless);
    EXPECT_EQ(options.scene, "Game_Scene");
    EXPECT_EQ(options.frames, 120u);
    EXPECT_DOUBLE_EQ(options.fixedDeltaTime, 0.02);
    EXPECT_EQ(options.dataDirectory, "/tmp/x");
    EXPECT_EQ(options.screenWidth, 1280);
    EXPECT_EQ(options.screenHeight, 720);

    EXPECT_FALSE(options.pointerHand) << "no hand in normal play";

    Result<CommandLineOptions> window = ParseCommandLine({"--window-size", "400x800", "--pointer-hand"});
    ASSERT_TRUE(window) << window.Error();
    EXPECT_EQ(window.Value().windowWidth, 400);
    EXPECT_EQ(window.Value().windowHeight, 800);
    EXPECT_TRUE(window.Value().pointerHand);
}

TEST(CommandLine, BadOptionsSayWhichOptionAndWhy) {
    // message is a fragment looked up inside the error, so one row can hold the full sentence and
    // its neighbours just the echoed value.
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Long values are echoed in part: 40 of the 300 characters of a name, leaving 260, and 200 of
    // the 100000 of an unknown option, leaving 99800. The 256-character scene is one past the
    // limit of 255. The 5000-character directory breaks the name limit too, yet its message speaks
    // of the path, so the total length is judged first. The explicit length 3 keeps the NUL byte
    // inside the string.
    const Case cases[] = {
        {{"--nope"}, "unknown option '--nope'"},
        {{"--scene"}, "--scene needs a scene name"},
        {{"--frames", "-3"}, "--frames needs a whole number of frames of at least 1, got '-3'"},
        {{"--frames", "0"}, "got '0'"},
        {{"--frames", "12x"}, "got '12x'"},
        {{"--fixed-dt", "0"}, "--fixed-dt needs a positive number of seconds, got '0'"},
        {{"--fixed-dt", "nan"}, "got 'nan'"},
        {{"--data-dir"}, "--data-dir needs a directory"},
        {{"--window-size", "720"}, "--window-size needs WIDTHxHEIGHT in pixels, such as 720x1280, got '720'"},
        {{"--window-size", "0x100"}, "got '0x100'"},
        {{"--headless", "--screen-size", "720"}, "--screen-size needs WIDTHxHEIGHT in pixels"},
        {{"--screen-size", "720x1280"}, "--screen-size needs --headless"},
        // Paths the system could never open are refused before anything looks at them.
        {{"--content", "/tmp/" + std::string(300, 'c') + "/x"},
         "--content: the name 'cccccccccccccccccccccccccccccccccccccccc... (260 more characters)' in the "
         "path is "
         "300 characters long (at most 255)"},
        {{"--scene", std::string(256, 's')}, "--scene: the name 'ssss"},
        {{"--data-dir", std::string(5000, 'd')}, "--data-dir: the path 'dddd"},
        {{"--trace", std::string("a\0b", 3)}, "--trace: the path holds a NUL byte"},
        {{"--log-file", ""}, "--log-file needs a file name"},
        // An echoed argument is cut short.
        {{std::string(100000, '-')}, "(99800 more characters)"},
    };
    // An accepted row ends the test at once, because there would be no error to search.
    for (const Case& c : cases) {
        Result<CommandLineOptions> parsed = ParseCommandLine(c.arguments);
        ASSERT_FALSE(parsed) << c.message;
        EXPECT_NE(parsed.Error().find(c.message), std::string::npos) << parsed.Error();
    }
}

TEST(CommandLine, UsageExplainsEveryOption) {
    const std::string usage = CommandLineUsage();
    // The list is kept by hand: a new option is covered once its name is added here.
    for (const char* option :
         {"--headless", "--scene", "--frames", "--fixed-dt", "--data-dir", "--content", "--memory-store",
          "--script", "--trace", "--screenshot", "--screenshot-dir", "--window-size", "--screen-size",
          "--bot", "--bot-levels", "--log-file", "--verbose", "--help"}) {
        EXPECT_NE(usage.find(option), std::string::npos) << option;
    }
}

namespace {
// Returns the program's exit code, or -1 if the command did not exit normally, which matches no
// expected code. The arguments go to the shell unquoted, so spaces separate them and characters
// special to the shell must be kept out.
int RunFurnish(const std::string& arguments) {
    const char* binaryDir = std::getenv("FURNISH_BINARY_DIR");
    const std::string command =
        std::string(binaryDir ? binaryDir : ".") + "/apps/furnish/furnish " + arguments + " >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status rather than the exit code, so the code has to be taken out
    // with the macros.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// Code 2 covers both arguments the parser refuses and a well-formed scene name that turns out not
// to exist.
TEST(CommandLine, ExecutableExitsWithTwoOnBadOptionsAndMissingScenes) {
    EXPECT_EQ(RunFurnish("--help"), 0);
    EXPECT_EQ(RunFurnish("--bogus"), 2);
    EXPECT_EQ(RunFurnish("--headless --memory-store --scene No_Such_Scene --frames 1"), 2);
    EXPECT_EQ(RunFurnish("--headless --memory-store --scene " + std::string(300, 'a')), 2);
    EXPECT_EQ(RunFurnish("--headless --memory-store --content /tmp/" + std::string(300, 'b') + "/x"), 2);
}

// The furnish executable: parses the options, sets up the log, the store and
// the content, then runs the frame loop in a window or headless.

#include "apps/furnish/CommandLine.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/WindowRun.h"

#include <fmt/format.h>

#include <exception>
#include <string>
#include <vector>

namespace {

int Run(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    furnish::Result<furnish::CommandLineOptions> options = furnish::ParseCommandLine(arguments);
    if (!options) {
        fmt::print(stderr, "furnish: {}\n", options.Error());
        return furnish::EXIT_BAD_OPTIONS;
    }
    if (options.Value().help) {
        fmt::print("{}", furnish::CommandLineUsage());
        return 0;
    }
    if (!options.Value().headless) {
        return furnish::RunWindow(options.Value());
    }
    return furnish::RunHeadless(options.Value());
}

} // namespace

int main(int argc, char** argv) {
    // Bad input is reported where it is found; what could still throw (memory running out, a
    // library's own failure) ends the run with one line too, after the stack has unwound so that
    // the store's last commit has run.
    try {
        return Run(argc, argv);
    } catch (const std::exception& error) {
        fmt::print(stderr, "furnish: stopped by an unexpected failure: {}\n", error.what());
        return furnish::EXIT_RUN_FAILED;
    }
}

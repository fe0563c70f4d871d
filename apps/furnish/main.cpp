// The furnish executable: parses the options, sets up the log, the store and
// the content, then runs the frame loop in a window or headless.

#include "apps/furnish/CommandLine.h"
#include "apps/furnish/HeadlessRun.h"
#include "apps/furnish/WindowRun.h"

#include <fmt/format.h>

#include <string>
#include <vector>

int main(int argc, char** argv) {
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

// furnish-content: the content tool.
//
//   furnish-content generate [--content DIR] [--verify]
//       writes the room and item templates described in DIR/authoring and the
//       design icons in DIR/pictures; with
//       --verify it writes nothing and fails when the committed files differ.
//   furnish-content check [--content DIR]
//       loads all content and reports every broken contract, then solves every
//       level and refuses one whose measured difficulty breaks the authored
//       curve (authoring/curve.json); exit 1 on a fault.
//   furnish-content solve [--content DIR]
//       builds every level headless and places its items one by one at spots
//       the game accepts, reporting each level's measure (the valid spots of
//       its hardest item); exit 1 naming each level and item without a spot.
//   furnish-content --help
//       prints the usage.

#include "apps/furnish-content/ContentChecker.h"
#include "apps/furnish-content/ContentGenerator.h"
#include "apps/furnish-content/DifficultyCurve.h"
#include "apps/furnish-content/Solver.h"
#include "engine/core/CheckedPath.h"
#include "engine/core/Log.h"
#include "engine/core/Shortened.h"

#include <fmt/format.h>

#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace furnish {
namespace {

constexpr int EXIT_FAULT = 1;
constexpr int EXIT_USAGE = 2;

struct Options {
    std::string command;
    std::string content = FURNISH_CONTENT_DIR;
    bool verify = false;
};

constexpr std::string_view USAGE = "usage: furnish-content generate [--content DIR] [--verify]\n"
                                   "       furnish-content check [--content DIR]\n"
                                   "       furnish-content solve [--content DIR]\n"
                                   "       furnish-content --help\n";

// One line, so that the problem is the last thing on the screen; --help has the usage.
int Usage(std::string_view problem) {
    fmt::print(stderr, "furnish-content: {} (see furnish-content --help)\n", problem);
    return EXIT_USAGE;
}

int Generate(const Options& options) {
    const ContentGenerator generator(options.content);
    Result<ContentGenerator::Output> output = generator.Build();
    if (!output) {
        fmt::print(stderr, "{}\n", output.Error());
        return EXIT_FAULT;
    }
    if (options.verify) {
        const std::vector<std::string> differences = generator.Differences(output.Value());
        for (const std::string& path : differences) {
            fmt::print(stderr, "{}: differs from what `furnish-content generate` writes\n", path);
        }
        if (!differences.empty()) {
            return EXIT_FAULT;
        }
        fmt::print("generate --verify: {} generated files are up to date\n", output.Value().size());
        return 0;
    }
    Result<std::vector<std::string>> written = generator.Write(output.Value());
    if (!written) {
        fmt::print(stderr, "{}\n", written.Error());
        return EXIT_FAULT;
    }
    fmt::print("generate: wrote {} files\n", written.Value().size());
    return 0;
}

int Check(const Options& options) {
    std::vector<std::string> faults;
    std::size_t templates = 0;
    std::size_t scenes = 0;
    std::size_t levels = 0;
    {
        // The checker's content goes before the solver loads its own.
        ContentChecker checker(options.content);
        faults = checker.Run();
        templates = checker.TemplateCount();
        scenes = checker.SceneCount();
        levels = checker.LevelCount();
    }
    // Levels are only solved in content that loads; broken content would fail them for its faults.
    if (faults.empty()) {
        faults = DifficultyCurve::CheckLevels(options.content);
    }
    for (const std::string& fault : faults) {
        fmt::print("{}\n", fault);
    }
    fmt::print("check: {} templates, {} scenes, {} levels: {} faults\n", templates, scenes, levels,
               faults.size());
    return faults.empty() ? 0 : EXIT_FAULT;
}

int Solve(const Options& options) {
    return Solver(options.content).Run();
}

int Run(int argc, char** argv) {
    // Static, so that the log never points at a sink gone with an unwound stack.
    static StderrLogSink sink;
    Log::AddSink(&sink);
    Log::SetMinimumLevel(LogLevel::Warning);

    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        if (argument == "--help" || argument == "-h") {
            fmt::print("{}", USAGE);
            Log::RemoveSink(&sink);
            return 0;
        }
        if (argument == "--content") {
            Result<void> path =
                index + 1 < argc ? CheckPath(argv[index + 1]) : Failure{"a directory is needed"};
            if (!path) {
                Log::RemoveSink(&sink);
                return Usage(fmt::format("--content: {}", path.Error()));
            }
            options.content = argv[++index];
        } else if (argument == "--verify") {
            options.verify = true;
        } else if (options.command.empty() && !argument.starts_with("-")) {
            options.command = argument;
        } else {
            Log::RemoveSink(&sink);
            return Usage(fmt::format("unexpected argument '{}'", Shortened(argument)));
        }
    }
    // A content folder that is not there would otherwise show as a fault in every file expected in it.
    std::error_code unreadable;
    if ((options.command == "generate" || options.command == "check" || options.command == "solve") &&
        !std::filesystem::is_directory(options.content, unreadable)) {
        Log::RemoveSink(&sink);
        return Usage(fmt::format("--content: '{}' is not a folder", Shortened(options.content)));
    }
    int result = EXIT_USAGE;
    if (options.command == "generate") {
        result = Generate(options);
    } else if (options.command == "check") {
        result = Check(options);
    } else if (options.command == "solve") {
        result = Solve(options);
    } else {
        result = Usage(options.command.empty() ? "no subcommand"
                                               : "unknown subcommand '" + Shortened(options.command) + "'");
    }
    Log::RemoveSink(&sink);
    return result;
}

} // namespace
} // namespace furnish

int main(int argc, char** argv) {
    // Faults in the content are reported where they are found; what could still throw (memory
    // running out on a huge file) ends the tool with one line too.
    try {
        return furnish::Run(argc, argv);
    } catch (const std::exception& error) {
        fmt::print(stderr, "furnish-content: stopped by an unexpected failure: {}\n", error.what());
        return furnish::EXIT_FAULT;
    }
}

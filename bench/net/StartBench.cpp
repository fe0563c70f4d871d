// The start as the player meets it: the time from exec to the first frame that
// shows the consent screen (headless, no network), and frame times of the entry
// scene while the consent endpoint takes 2 s to answer.

#include "apps/furnish/GameSetup.h"
#include "bench/net/BenchServer.h"
#include "engine/core/Trace.h"
#include "game/consent/GDPRScreen.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace furnish::bench {
namespace {

std::string WriteSettings(const std::string& name, const std::string& text) {
    const std::string path = "/tmp/furnish-bench-" + std::to_string(getpid()) + "-" + name + ".json";
    std::ofstream(path) << text;
    return path;
}

// exec furnish headless until the frame that shows the consent screen (the first frame, with no
// network), then its exit: an upper bound of exec to the first touchable frame.
void BM_ExecToConsentScreen(benchmark::State& state) {
    const std::string settings = WriteSettings("offline", R"({"network": {"reachability": "unreachable"}})");
    std::string executable = FURNISH_EXECUTABLE;
    std::string args[] = {"--headless", "--memory-store", "--frames", "1", "--settings", settings};
    std::vector<char*> argv{executable.data()};
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        pid_t pid = 0;
        if (posix_spawn(&pid, executable.c_str(), &quiet, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start furnish");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("furnish failed");
            break;
        }
    }
    posix_spawn_file_actions_destroy(&quiet);
    std::remove(settings.c_str());
}
BENCHMARK(BM_ExecToConsentScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// The entry scene's frames while its consent request is out for 2 s: the request never holds a
// frame. Reports the mean (the benchmark's time) and the longest frame.
void BM_EntryFramesWhileConsentServerIsSlow(benchmark::State& state) {
    BenchServer server(0.0, 2.0);
    const std::string settings = WriteSettings(
        "slow", R"({"network": {"reachability": "reachable"}, "http": {"totalTimeoutSeconds": 10},
                    "consent": {"host": ")" +
                    server.Host() + "\"}}");
    CommandLineOptions options;
    options.headless = true;
    options.memoryStore = true;
    options.settingsFile = settings;
    GameSetup setup;
    if (Result<void> ready = setup.Prepare(options); !ready) {
        state.SkipWithError(ready.Error().c_str());
        return;
    }
    if (Result<void> loaded = setup.LoadSceneNow("Entry", 1.0 / 60.0); !loaded) {
        state.SkipWithError(loaded.Error().c_str());
        return;
    }
    double longest = 0.0;
    std::int64_t frames = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        setup.GetEngine().Frame(1.0 / 60.0);
        longest = std::max(
            longest,
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        ++frames;
        if (setup.Http().InFlight() == 0) {
            state.SkipWithError("the consent request ended before the frames were measured");
            break;
        }
    }
    state.counters["longest_frame_us"] = longest;
    state.counters["frames"] = static_cast<double>(frames);
    std::remove(settings.c_str());
}
BENCHMARK(BM_EntryFramesWhileConsentServerIsSlow)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

} // namespace
} // namespace furnish::bench

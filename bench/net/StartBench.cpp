// The start as the player meets it: the time from exec to the first frame that
// shows the consent screen (headless, no network), and frame times of the entry
// scene while the consent endpoint takes 2 s to answer.

#include "apps/furnish/GameSetup.h"
#include "bench/net/BenchServer.h"
#include "engine/core/Trace.h"
#include "engine/scene/SceneObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace furnish::bench {
namespace {

std::string WriteSettings(const std::string& name, const std::string& text) {
    const std::string path = "/tmp/furnish-bench-" + std::to_string(getpid()) + "-" + name + ".json";
    std::ofstream(path) << text;
    return path;
}

// exec furnish headless until the frame that shows the consent screen (the first frame, with no
// network), then its exit: an upper bound of exec to the first touchable frame. Argument 0 keeps
// the stored values in memory; 1 is a fresh installation, whose store files the run makes (the
// folder is removed between runs, outside the timing); 2 is a later start, before consent was given.
void BM_ExecToConsentScreen(benchmark::State& state) {
    const bool onDisk = state.range(0) != 0;
    const bool fresh = state.range(0) == 1;
    const std::string settings = WriteSettings("offline", R"({"network": {"reachability": "unreachable"}})");
    const std::string data = "/tmp/furnish-bench-" + std::to_string(getpid()) + "-data";
    std::string executable = FURNISH_EXECUTABLE;
    std::vector<std::string> args = {"--headless", "--frames", "1", "--settings", settings};
    if (onDisk) {
        args.insert(args.end(), {"--data-dir", data});
    } else {
        args.push_back("--memory-store");
    }
    std::vector<char*> argv{executable.data()};
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    // The measured run must end on the consent screen: one traced run shows that it does.
    const std::string trace = "/tmp/furnish-bench-" + std::to_string(getpid()) + "-trace.jsonl";
    std::string traced = executable;
    for (const std::string& arg : args) {
        traced += " " + arg;
    }
    traced += " --trace " + trace + " >/dev/null 2>&1";
    const bool ran = std::system(traced.c_str()) == 0;
    std::ifstream shown(trace);
    const std::string lines((std::istreambuf_iterator<char>(shown)), std::istreambuf_iterator<char>());
    std::remove(trace.c_str());
    if (!ran || lines.find(R"({"frame":1,"event":"consent_screen","shown":true})") == std::string::npos) {
        state.SkipWithError("the first frame does not show the consent screen");
        return;
    }
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    for (auto _ : state) {
        if (fresh) {
            state.PauseTiming();
            std::filesystem::remove_all(data);
            state.ResumeTiming();
        }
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
    std::filesystem::remove_all(data);
    std::remove(settings.c_str());
}
BENCHMARK(BM_ExecToConsentScreen)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The entry scene's frames while its consent request is out for 2 s: the request never holds a
// frame, and the scene shows that it is waiting all along. Reports the mean (the benchmark's time),
// the first frame (it makes the connection), the 99th and 99.9th percentiles and the longest. A
// fixed count of frames keeps the run well inside the server's 2 s.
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
    const SceneObject* waiting = setup.GetEngine().Scenes().FindObject("Canvas/Waiting");
    std::vector<double> micros;
    micros.reserve(static_cast<std::size_t>(state.max_iterations));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        setup.GetEngine().Frame(1.0 / 60.0);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        if (setup.Http().InFlight() == 0 || !waiting || !waiting->ActiveInHierarchy()) {
            state.SkipWithError(
                "the consent request ended, or the scene stopped showing that it waits, before "
                "the frames were measured");
            break;
        }
    }
    if (micros.empty()) {
        return;
    }
    state.counters["first_frame_us"] = micros.front();
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) {
        return micros[std::min(micros.size() - 1,
                               static_cast<std::size_t>(share * static_cast<double>(micros.size())))];
    };
    state.counters["p99_frame_us"] = at(0.99);
    state.counters["p999_frame_us"] = at(0.999);
    state.counters["longest_frame_us"] = micros.back();
    std::remove(settings.c_str());
}
BENCHMARK(BM_EntryFramesWhileConsentServerIsSlow)->Unit(benchmark::kMicrosecond)->Iterations(300000);

} // namespace
} // namespace furnish::bench

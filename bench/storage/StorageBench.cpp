// What the key-value store costs a frame: one write and one read (both in
// memory), the commit of a frame that changed every stored value of the game,
// and the same changes each committed on its own for comparison.

#include "engine/storage/MemoryKeyValueStore.h"
#include "engine/storage/SqliteKeyValueStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

using namespace furnish;

namespace {

// As many values as the game stores.
constexpr int FRAME_VALUES = 35;
// Writes per frame when measuring a single write, so the excluded commit is rare.
constexpr int WRITES_PER_TIMED_FRAME = 1000;

std::vector<std::string> Keys() {
    std::vector<std::string> keys;
    for (int index = 0; index < FRAME_VALUES; ++index) {
        keys.push_back("BENCH_VALUE_" + std::to_string(index) + "_KEY");
    }
    return keys;
}

// A store in a fresh file under $TMPDIR (or /tmp), removed afterwards.
class BenchStore {
public:
    BenchStore() {
        const char* base = std::getenv("TMPDIR");
        _directory = std::filesystem::path(base && *base ? base : "/tmp") /
                     ("furnish-bench-" + std::to_string(getpid()));
        std::error_code error;
        std::filesystem::remove_all(_directory, error);
        std::filesystem::create_directories(_directory, error);
        auto opened = SqliteKeyValueStore::Open(_directory / "store.sqlite3");
        if (opened) {
            _store = std::move(opened).Value();
        } else {
            _error = opened.Error();
        }
    }
    ~BenchStore() {
        _store.reset();
        std::error_code error;
        std::filesystem::remove_all(_directory, error);
    }
    BenchStore(const BenchStore&) = delete;
    BenchStore& operator=(const BenchStore&) = delete;

    SqliteKeyValueStore* Get() { return _store.get(); }
    const std::string& Error() const { return _error; }

private:
    std::filesystem::path _directory;
    std::unique_ptr<SqliteKeyValueStore> _store;
    std::string _error;
};

#define OPEN_OR_SKIP(bench, state)                                                                           \
    BenchStore bench;                                                                                        \
    if (!bench.Get()) {                                                                                      \
        state.SkipWithError(bench.Error().c_str());                                                          \
        return;                                                                                              \
    }

// One write per iteration inside the frame's transaction; the commit every WRITES_PER_TIMED_FRAME
// writes is left out of the timing.
template <typename Write>
void MeasureWritesWithoutCommit(benchmark::State& state, Write write) {
    OPEN_OR_SKIP(bench, state);
    SqliteKeyValueStore& store = *bench.Get();
    const auto keys = Keys();
    std::int32_t value = 0;
    int writes = 0;
    for (auto _ : state) {
        write(store, keys[static_cast<std::size_t>(value % FRAME_VALUES)], value);
        ++value;
        if (++writes == WRITES_PER_TIMED_FRAME) {
            state.PauseTiming();
            store.Commit();
            writes = 0;
            state.ResumeTiming();
        }
    }
    store.Commit();
}

void SqliteSetIntWithoutCommit(benchmark::State& state) {
    MeasureWritesWithoutCommit(state, [](KeyValueStore& store, const std::string& key, std::int32_t value) {
        store.SetInt(key, value);
    });
}
BENCHMARK(SqliteSetIntWithoutCommit);

void SqliteSetStringWithoutCommit(benchmark::State& state) {
    // A stored date's text, the longest value the game writes. Its last digit follows the value, so
    // every write changes the text its key holds (the store skips writes that change nothing).
    std::string text = "-8585999137523618210";
    MeasureWritesWithoutCommit(state,
                               [&text](KeyValueStore& store, const std::string& key, std::int32_t value) {
                                   text.back() = static_cast<char>('0' + value % 10);
                                   store.SetString(key, text);
                               });
}
BENCHMARK(SqliteSetStringWithoutCommit);

void SqliteGetInt(benchmark::State& state) {
    OPEN_OR_SKIP(bench, state);
    SqliteKeyValueStore& store = *bench.Get();
    const auto keys = Keys();
    for (std::size_t index = 0; index < keys.size(); ++index) {
        store.SetInt(keys[index], static_cast<std::int32_t>(index));
    }
    store.Commit();
    std::size_t key = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetInt(keys[key], -1));
        key = (key + 1) % keys.size();
    }
}
BENCHMARK(SqliteGetInt);

// How a frame of 35 changes is committed and what is timed.
enum class FrameCommit {
    OncePerFrame,  // the engine's way: the changes, then one commit at the end of the frame
    OnlyTheCommit, // the same, with the 35 writes outside the timing
    OncePerChange, // for comparison: each change in a transaction of its own
};

void SqliteFrameOf35Changes(benchmark::State& state, FrameCommit commit) {
    OPEN_OR_SKIP(bench, state);
    SqliteKeyValueStore& store = *bench.Get();
    const auto keys = Keys();
    std::int32_t frame = 0;
    for (auto _ : state) {
        if (commit == FrameCommit::OnlyTheCommit) {
            state.PauseTiming();
        }
        ++frame;
        for (const auto& key : keys) {
            store.SetInt(key, frame);
            if (commit == FrameCommit::OncePerChange) {
                store.Commit();
            }
        }
        if (commit == FrameCommit::OnlyTheCommit) {
            state.ResumeTiming();
        }
        store.Commit();
    }
}
BENCHMARK_CAPTURE(SqliteFrameOf35Changes, OneCommit, FrameCommit::OncePerFrame)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SqliteFrameOf35Changes, CommitAlone, FrameCommit::OnlyTheCommit)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SqliteFrameOf35Changes, OneTransactionPerChange, FrameCommit::OncePerChange)
    ->Unit(benchmark::kMicrosecond);

void MemorySetInt(benchmark::State& state) {
    MemoryKeyValueStore store;
    const auto keys = Keys();
    std::int32_t value = 0;
    for (auto _ : state) {
        store.SetInt(keys[static_cast<std::size_t>(value % FRAME_VALUES)], value);
        ++value;
    }
}
BENCHMARK(MemorySetInt);

} // namespace

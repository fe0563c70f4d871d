// A writer killed at an arbitrary moment must leave a store that opens and
// holds exactly one whole frame: every frame it reported committed, and
// nothing of a frame it had not finished. Most keys change only every few
// frames, so the store must also keep what a frame left unchanged.

#include "engine/storage/SqliteKeyValueStore.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace furnish;
using namespace furnish::testing;

namespace {

constexpr int INT_KEYS_PER_FRAME = 33;
constexpr std::int32_t FRAME_LIMIT = 1'000'000;

std::string IntKey(int index) {
    return "value " + std::to_string(index);
}

// A key is written (with the frame's number) on every frame that its period divides.
std::int32_t Period(int index) {
    return index % 4 + 1;
}

// What a key holds once the frame has committed: the last frame that wrote it.
std::int32_t ExpectedValue(int index, std::int32_t frame) {
    return frame - frame % Period(index);
}

// The child's whole life: one frame after another, each reported once committed.
[[noreturn]] void RunWriter(const std::filesystem::path& path, int reportFd) {
    auto opened = SqliteKeyValueStore::Open(path);
    if (!opened) {
        _exit(2);
    }
    SqliteKeyValueStore& store = *opened.Value();
    for (std::int32_t frame = store.GetInt("frame", 0) + 1; frame < FRAME_LIMIT; ++frame) {
        store.SetInt("frame", frame);
        for (int index = 0; index < INT_KEYS_PER_FRAME; ++index) {
            if (frame % Period(index) == 0) {
                store.SetInt(IntKey(index), frame);
            }
        }
        store.SetFloat("half", static_cast<float>(frame) * 0.5f);
        store.SetString("label", "frame " + std::to_string(frame));
        store.Commit();
        if (write(reportFd, &frame, sizeof frame) != sizeof frame) {
            _exit(3);
        }
    }
    _exit(0);
}

// Reads reported frame numbers until one reaches the target (or the pipe closes); returns the last.
std::int32_t ReadReports(int fd, std::int32_t target) {
    std::int32_t last = 0;
    std::int32_t frame = 0;
    while (last < target && read(fd, &frame, sizeof frame) == sizeof frame) {
        last = frame;
    }
    return last;
}

TEST(SqliteKeyValueStoreDurability, AKilledWriterLeavesEveryCommittedFrameWhole) {
    TemporaryDirectory directory;
    const std::filesystem::path path = directory / "store.sqlite3";
    std::int32_t committedBefore = 0;

    // Several rounds, so later writers also start from a store a kill left behind.
    for (int round = 0; round < 4; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(fds[0]);
            RunWriter(path, fds[1]);
        }
        close(fds[1]);

        const std::int32_t target = committedBefore + 100 + 37 * round;
        std::int32_t reported = ReadReports(fds[0], target);
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer ended on its own, status " << status;
        ASSERT_EQ(reported, target) << "the writer stopped reporting early";
        // Frames reported between our last read and the kill count too.
        reported = std::max(reported, ReadReports(fds[0], FRAME_LIMIT));
        close(fds[0]);

        auto opened = SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(opened) << opened.Error();
        const auto& store = *opened.Value();
        EXPECT_TRUE(store.SetAsidePath().empty());
        // The writer may have committed one frame more than it managed to report, never two.
        const std::int32_t frame = store.GetInt("frame", -1);
        EXPECT_GE(frame, reported);
        EXPECT_LE(frame, reported + 1);
        for (int index = 0; index < INT_KEYS_PER_FRAME; ++index) {
            ASSERT_EQ(store.GetInt(IntKey(index), -1), ExpectedValue(index, frame))
                << IntKey(index) << ", frame " << frame << ", round " << round;
        }
        EXPECT_EQ(store.GetFloat("half", -1.0f), static_cast<float>(frame) * 0.5f);
        EXPECT_EQ(store.GetString("label"), "frame " + std::to_string(frame));
        committedBefore = frame;
    }
}

} // namespace

// The store on real faulty files: a tiny file system that fills up, a read-only
// mount, and a file another connection holds locked. Mounting needs root; the
// tests that mount skip without it.

#include "engine/core/Log.h"
#include "engine/storage/SqliteKeyValueStore.h"
#include "tests/engine/storage/ScopedMount.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

using namespace furnish;
using namespace furnish::testing;

namespace {

// Each fault is followed by asking the store what it still owes (HasUncommittedWrites,
// SaveProblem, CommitAtExit), while a log capture shows how often the failure was reported. Where
// a fault can be lifted, the test lifts it, commits again and opens the file a second time to see
// what reached the disk. A mount is declared before the store that uses it, so the store closes
// before the unmount. The macro has to stand directly in a test body, because GTEST_SKIP returns
// from the function it is in.
#define SKIP_UNLESS_ROOT()                                                                                   \
    if (::geteuid() != 0) {                                                                                  \
        GTEST_SKIP() << "mounting a file system needs root";                                                 \
    }

// A file that is not there counts as 0 bytes. That matters for the -wal file, which SQLite
// normally deletes when the last connection closes.
std::uintmax_t SizeOr0(const std::filesystem::path& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // On failure file_size returns the largest uintmax_t, which would break an upper bound such as
    // the 64 KiB one below.
    return error ? 0 : size;
}

} // namespace

TEST(SqliteFaultTest, ATinyDiskKeepsEveryFrameBecauseTheLogIsCutBack) {
    SKIP_UNLESS_ROOT();
    const ScopedMount mounted = ScopedMount::Tmpfs("64k");
    if (!mounted.Mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    const std::filesystem::path& disk = mounted.Path();
    const std::filesystem::path path = disk / "store.sqlite3";
    ScopedLogCapture log;
    {
        auto store = SqliteKeyValueStore::Open(path);
        ASSERT_TRUE(store) << store.Error();
        // Far more log than the disk holds, were it never cut back.
        for (int frame = 1; frame <= 2000; ++frame) {
            // Both values differ from the frame before, so every commit has something to write.
            // The log takes whole pages: at SQLite's default of 4096 bytes, 2000 commits would
            // append some 8 MB to a 64 KiB disk.
            store.Value()->SetInt("current_level_key", frame);
            store.Value()->SetString("note", std::string(300, static_cast<char>('a' + frame % 26)));
            store.Value()->Commit();
            // Checked inside the loop, so a failure names the first frame that did not land and
            // the problem the store had then.
            ASSERT_FALSE(store.Value()->HasUncommittedWrites())
                << "frame " << frame << ": " << store.Value()->SaveProblem();
        }
        EXPECT_EQ(store.Value()->CommitAtExit(), 0u);
    }
    EXPECT_EQ(log->Count(LogLevel::Error), 0u);
    EXPECT_LE(SizeOr0(disk / "store.sqlite3-wal"), 64u * 1024u);
    auto reopened = SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(reopened) << reopened.Error();
    EXPECT_EQ(reopened.Value()->GetInt("current_level_key", 0), 2000);
}

TEST(SqliteFaultTest, AFullDiskKeepsTheWritesPendingAndCountsThemAtExit) {
    SKIP_UNLESS_ROOT();
    // Large enough for the store and its first commit, and small enough for the filler below to
    // use up.
    const ScopedMount mounted = ScopedMount::Tmpfs("1m");
    if (!mounted.Mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here";
    }
    const std::filesystem::path& disk = mounted.Path();
    ScopedLogCapture log;
    auto store = SqliteKeyValueStore::Open(disk / "store.sqlite3");
    ASSERT_TRUE(store) << store.Error();
    store.Value()->SetInt("kept", 1);
    store.Value()->Commit();
    // Another file takes every byte that is left.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'x');
        // 1024 blocks of 4096 bytes make 4 MiB, four times the disk, so a failed write ends the
        // loop and not the count.
        for (int index = 0; index < 1024 && filler.write(block.data(), block.size()); ++index) {
        }
    }
    for (int frame = 0; frame < 10; ++frame) {
        // A new key each time, so the failed commits pile up: ten frames leave ten unsaved writes,
        // and "kept", already committed, is not among them.
        store.Value()->SetString("big " + std::to_string(frame), std::string(3000, 'y'));
        store.Value()->Commit();
    }
    EXPECT_TRUE(store.Value()->HasUncommittedWrites());
    EXPECT_NE(store.Value()->SaveProblem().find("full"), std::string::npos) << store.Value()->SaveProblem();
    EXPECT_EQ(log->Count(LogLevel::Error), 1u) << "a failing commit is logged once, not every frame";
    EXPECT_EQ(store.Value()->UnsavedCount(), 10u);

    // Room again: the next commit writes everything, and nothing is left to report.
    std::filesystem::remove(disk / "filler");
    EXPECT_EQ(store.Value()->CommitAtExit(), 0u);
    EXPECT_TRUE(store.Value()->SaveProblem().empty());
    // Closing first makes the reopened store find what the next run of a program would.
    store.Value().reset();
    auto reopened = SqliteKeyValueStore::Open(disk / "store.sqlite3");
    ASSERT_TRUE(reopened) << reopened.Error();
    EXPECT_EQ(reopened.Value()->GetString("big 9", ""), std::string(3000, 'y'));
}

TEST(SqliteFaultTest, AReadOnlyStoreIsReadSaidAtOpeningAndItsWritesCountedAtExit) {
    SKIP_UNLESS_ROOT();
    TemporaryDirectory source;
    {
        auto store = SqliteKeyValueStore::Open(source / "store.sqlite3");
        ASSERT_TRUE(store) << store.Error();
        // No Commit follows, because closing the store at the end of the block writes the 7 to the
        // file.
        store.Value()->SetInt("current_level_key", 7);
    }
    // Declared after the source folder, so the mount is detached before that folder is removed.
    const ScopedMount mounted = ScopedMount::ReadOnlyView(source.Path());
    if (!mounted.Mounted()) {
        GTEST_SKIP() << "cannot bind-mount read-only here";
    }
    const std::filesystem::path& view = mounted.Path();
    ScopedLogCapture log;
    auto store = SqliteKeyValueStore::Open(view / "store.sqlite3");
    ASSERT_TRUE(store) << store.Error();
    ASSERT_TRUE(log->Contains(LogLevel::Error, "cannot be written (the file is read-only)"));
    EXPECT_EQ(store.Value()->SaveProblem(), "the file is read-only");
    EXPECT_EQ(store.Value()->GetInt("current_level_key", 0), 7);
    // Play goes on from memory.
    store.Value()->SetInt("current_level_key", 8);
    store.Value()->SetInt("soft_currency_key", 50);
    store.Value()->Commit();
    EXPECT_EQ(store.Value()->GetInt("current_level_key", 0), 8);
    // The count goes by key: the changed level and the new currency make 2, although the Commit
    // above has already tried them.
    EXPECT_EQ(store.Value()->CommitAtExit(), 2u);
}

TEST(SqliteFaultTest, AFileAnotherConnectionLocksNeverHoldsTheFrame) {
    TemporaryDirectory directory;
    const std::filesystem::path path = directory / "store.sqlite3";
    auto store = SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(store) << store.Error();
    store.Value()->SetInt("level", 1);
    store.Value()->Commit();

    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    // In WAL mode this takes the write lock and lets readers carry on, so the store's commits are
    // what it blocks.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScopedLogCapture log;
    const auto start = std::chrono::steady_clock::now();
    // Frames 2 to 50 overwrite one key, so 49 refused commits leave a single pending value, 50,
    // for the last commit to write.
    for (int frame = 2; frame <= 50; ++frame) {
        store.Value()->SetInt("level", frame);
        store.Value()->Commit();
    }
    // Waiting out the busy time-out even once would take 2 s; fifty frames take far less.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_TRUE(store.Value()->HasUncommittedWrites());
    EXPECT_EQ(store.Value()->SaveProblem(), "another program holds the file");
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);

    // Once the other connection lets go, a later frame lands everything.
    ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(other);
    store.Value()->Commit();
    EXPECT_FALSE(store.Value()->HasUncommittedWrites());
    store.Value().reset();
    auto reopened = SqliteKeyValueStore::Open(path);
    ASSERT_TRUE(reopened) << reopened.Error();
    EXPECT_EQ(reopened.Value()->GetInt("level", 0), 50);
}

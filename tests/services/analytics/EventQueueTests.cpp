/*
 * Checks the event queue in memory alone, on real SQLite files and on a storage that refuses
 * writes. Append and Remove change the queue at once in memory, and Commit hands the pending
 * changes to the storage it owns; tests then reopen the same file to see what lasted. Two tests
 * fork a child process, one killed between commits and one held to a file-size limit, and the
 * parent judges the outcome from the child's status and the file it left.
 */
#include "services/analytics/EventQueue.h"
#include "services/analytics/SqliteEventQueueStorage.h"

#include "engine/core/Log.h"
#include "tests/engine/storage/CountingVfs.h"
#include "tests/engine/storage/TemporaryDirectory.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace furnish::test {
namespace {

using analytics::EventQueue;
using analytics::QueuedEvent;
using analytics::SqliteEventQueueStorage;

// A failed open is recorded with its error text, which is read only on failure, and gives null. A
// queue built on null works in memory only, so the caller goes on with the test already marked as
// failed.
std::unique_ptr<SqliteEventQueueStorage> OpenStorage(const std::filesystem::path& path) {
    auto opened = SqliteEventQueueStorage::Open(path);
    EXPECT_TRUE(opened) << opened.Error();
    return opened ? std::move(opened).Value() : nullptr;
}

std::vector<std::string> Payloads(const EventQueue& queue, std::string_view service) {
    std::vector<std::string> payloads;
    // Both limits lie far above what these tests store, so the result is everything the service
    // has queued, oldest first.
    for (const QueuedEvent& event : queue.Oldest(service, 1000, 1u << 30)) {
        payloads.push_back(event.payload);
    }
    return payloads;
}

// A new queue file is built without syncs and synced once; a queue file made step by step, as
// earlier builds made it, opens with its events and without a sync.
TEST(EventQueueTest, ANewFileIsSyncedOnceAndAnEarlierBuildsFileOpensAsItWas) {
    testing::TemporaryDirectory directory;
    {
        // The counter has to exist before the file is opened, and it is read while the queue is
        // still open, so syncs made on closing are not in the figure.
        testing::CountingVfs vfs;
        EventQueue queue(OpenStorage(directory / "new.sqlite3"));
        EXPECT_EQ(testing::CountingVfs::Syncs(), 1);
    }
    const std::filesystem::path earlier = directory / "earlier.sqlite3";
    sqlite3* database = nullptr;
    ASSERT_EQ(sqlite3_open(earlier.c_str(), &database), SQLITE_OK);
    // The row gets id 7 on purpose: the append at the end must return 8, which shows that
    // numbering continues from the file's highest id.
    EXPECT_EQ(
        sqlite3_exec(database,
                     "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE events (id INTEGER "
                     "PRIMARY KEY, service TEXT NOT NULL, payload TEXT NOT NULL); INSERT INTO events "
                     "VALUES (7, 'product', 'kept')",
                     nullptr, nullptr, nullptr),
        SQLITE_OK);
    sqlite3_close(database);
    // Created only after the older file is finished, so the count covers nothing but opening it.
    testing::CountingVfs vfs;
    EventQueue queue(OpenStorage(earlier));
    EXPECT_EQ(testing::CountingVfs::Syncs(), 0);
    EXPECT_THAT(Payloads(queue, "product"), ::testing::ElementsAre("kept"));
    EXPECT_EQ(queue.Append("product", "next"), 8);
}

TEST(EventQueueTest, AProcessKilledMidFrameKeepsEveryCommittedEventAndNothingOfTheFrameInProgress) {
    testing::TemporaryDirectory directory;
    const std::filesystem::path file = directory / SqliteEventQueueStorage::FILE_NAME;
    // The fork comes before any queue is opened, because an SQLite connection must not be carried
    // into a child process.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        EventQueue queue(OpenStorage(file));
        queue.Append("product", "a");
        queue.Append("collector", "b");
        queue.Append("product", "c");
        queue.Commit();
        // The next frame: one delivery answered (its removal not yet committed) and a new event.
        queue.Remove({1});
        // Gets id 4 in memory only. After the kill the file holds ids 1 to 3, so the reopened
        // queue gives out 4 again.
        queue.Append("product", "d");
        // SIGKILL cannot be caught and runs no destructors, so the queue has no chance to write
        // its pending changes on the way out.
        kill(getpid(), SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));

    EventQueue reopened(OpenStorage(file));
    // The delivered event comes back, unchanged, and goes again: the service sees a repeat of the same
    // event, never a loss.
    EXPECT_THAT(Payloads(reopened, "product"), ::testing::ElementsAre("a", "c"));
    EXPECT_THAT(Payloads(reopened, "collector"), ::testing::ElementsAre("b"));
    // Ids go on from where the file left off, so order across runs holds.
    EXPECT_EQ(reopened.Append("product", "e"), 4);
}

TEST(EventQueueTest,
     DeliveriesAreForgottenAtTheirCommitAndEventsRecordedAndDeliveredInOneFrameNeverTouchTheFile) {
    testing::TemporaryDirectory directory;
    const std::filesystem::path file = directory / "queue.sqlite3";
    {
        EventQueue queue(OpenStorage(file));
        const std::int64_t first = queue.Append("product", "one");
        queue.Append("product", "two");
        queue.Commit();
        // Recorded after the commit and removed before the next one, so there is nothing of it to
        // write or delete in the file.
        const std::int64_t brief = queue.Append("product", "three");
        // An unknown id such as 999 is ignored: three events minus two known ones leave one. No
        // Commit follows, so the reopened file also shows that a queue writes its pending changes
        // when it is destroyed.
        queue.Remove({first, brief, 999});
        EXPECT_EQ(queue.Count(), 1u);
    }
    EventQueue reopened(OpenStorage(file));
    EXPECT_THAT(Payloads(reopened, "product"), ::testing::ElementsAre("two"));
}

TEST(EventQueueTest, OverItsByteCapTheQueueDropsItsOldestEventsOfAnyServiceWithALogLine) {
    ScopedLogCapture log;
    // No storage and a cap of 10 payload bytes: 4 + 4 = 8 fits, the third event makes 12, and
    // dropping the oldest brings it back to 8.
    EventQueue queue(nullptr, 10);
    queue.Append("product", "aaaa");
    queue.Append("collector", "bbbb");
    queue.Append("product", "cccc");
    EXPECT_THAT(Payloads(queue, "product"), ::testing::ElementsAre("cccc"));
    EXPECT_THAT(Payloads(queue, "collector"), ::testing::ElementsAre("bbbb"));
    EXPECT_EQ(queue.Bytes(), 8u);
    EXPECT_TRUE(log->Contains(LogLevel::Warning, "dropped the 1 oldest events"));
}

TEST(EventQueueTest, BatchesTakeTheOldestEventsWithinTheirCountAndByteLimits) {
    EventQueue queue(nullptr);
    for (const char* payload : {"12345", "12345", "12345", "12345"}) {
        queue.Append("product", payload);
    }
    EXPECT_EQ(queue.Oldest("product", 3, 1000).size(), 3u);
    // Two payloads make 10 bytes, within the limit of 12; a third would make 15.
    EXPECT_EQ(queue.Oldest("product", 10, 12).size(), 2u);
    // An event larger than the byte limit still leaves, alone, so it cannot block its service.
    EXPECT_EQ(queue.Oldest("product", 10, 1).size(), 1u);
    EXPECT_TRUE(queue.Oldest("attribution", 10, 1000).empty());
}

TEST(EventQueueTest, ADamagedFileIsSetAsideAndAFreshQueueTakesItsPlace) {
    testing::TemporaryDirectory directory;
    const std::filesystem::path file = directory / "queue.sqlite3";
    // Two 4096-byte blocks of plain text, which lack the header of an SQLite database.
    testing::WriteFile(file, std::string(8192, 'x'));
    ScopedLogCapture log;
    auto storage = OpenStorage(file);
    ASSERT_TRUE(storage);
    EXPECT_FALSE(storage->SetAsidePath().empty());
    // The damaged file is moved, not erased: its bytes are found unchanged under the new path.
    EXPECT_EQ(testing::ReadFile(storage->SetAsidePath()), std::string(8192, 'x'));
    EXPECT_TRUE(log->Contains(LogLevel::Error, "is damaged"));
    EventQueue queue(std::move(storage));
    queue.Append("product", "fresh");
    queue.Commit();
    // A second queue on the same file, opened while the first is still open, sees the event, so it
    // was committed and not just held in memory.
    EXPECT_EQ(EventQueue(OpenStorage(file)).Count(), 1u);
}

// A storage that refuses its writes while `full` is set, as a full disk does.
class FullDiskStorage final : public analytics::EventQueueStorage {
public:
    std::vector<QueuedEvent> Load() override { return {}; }
    bool Write(const std::vector<const QueuedEvent*>& added,
               const std::vector<std::int64_t>& removed) override {
        // Counted before the refusal, so failed commits show up as well.
        ++attempts;
        if (full) {
            return false;
        }
        for (const QueuedEvent* event : added) {
            written.push_back(event->payload);
        }
        removedIds.insert(removedIds.end(), removed.begin(), removed.end());
        return true;
    }
    std::string Describe() const override { return "full-disk"; }

    bool full = true;
    int attempts = 0;
    std::vector<std::string> written;
    std::vector<std::int64_t> removedIds;
};

TEST(EventQueueTest, WritesThatFailStayPendingAndTheFailureIsLoggedOnceUntilItEnds) {
    auto owned = std::make_unique<FullDiskStorage>();
    // The queue takes ownership below, so this reference is the way to reach the storage
    // afterwards; it is valid as long as the queue lives.
    FullDiskStorage& storage = *owned;
    ScopedLogCapture log;
    EventQueue queue(std::move(owned));
    queue.Append("product", "kept");
    for (int frame = 0; frame < 5; ++frame) {
        queue.Commit();
    }
    // Every commit tries the pending write again, but only the first failure in a row is logged.
    EXPECT_EQ(storage.attempts, 5);
    EXPECT_EQ(log->Count(LogLevel::Error), 1u);
    EXPECT_TRUE(queue.HasUncommittedChanges());
    storage.full = false;
    queue.Commit();
    // One copy, although the event was offered six times: a refused write leaves the event pending
    // and does not queue it again.
    EXPECT_THAT(storage.written, ::testing::ElementsAre("kept"));
    EXPECT_FALSE(queue.HasUncommittedChanges());
    EXPECT_TRUE(log->Contains(LogLevel::Info, "written again after 5 failed commits"));
}

// The same with the real file: a child process may write no file beyond a few kilobytes past what
// the queue holds (the limit a full disk sets), records events it cannot commit, then gets room.
TEST(EventQueueTest, OnAFullDiskTheSqliteQueueKeepsItsEventsInMemoryAndWritesThemOnceThereIsRoom) {
    testing::TemporaryDirectory directory;
    const std::filesystem::path file = directory / SqliteEventQueueStorage::FILE_NAME;
    {
        EventQueue queue(OpenStorage(file));
        queue.Append("product", "before");
        queue.Commit();
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Writing past the limit fails with EFBIG instead of raising the signal.
        std::signal(SIGXFSZ, SIG_IGN);
        EventQueue queue(OpenStorage(file));
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        const rlim_t unlimited = limit.rlim_cur;
        // Only the soft limit is lowered, so the process may raise it again later. Twenty payloads
        // of 8 KiB come to 160 KiB, well over the 64 KiB allowed per file, so the later commits
        // must fail.
        limit.rlim_cur = 64 * 1024;
        setrlimit(RLIMIT_FSIZE, &limit);
        ScopedLogCapture log;
        const std::string payload(8 * 1024, 'x');
        for (int frame = 0; frame < 20; ++frame) {
            queue.Append("product", payload + std::to_string(frame));
            queue.Commit();
        }
        const bool failedAndSaidOnce = queue.HasUncommittedChanges() && log->Count(LogLevel::Error) == 1;
        limit.rlim_cur = unlimited;
        setrlimit(RLIMIT_FSIZE, &limit);
        // One commit has to write everything that piled up during the failures.
        queue.Commit();
        // The verdict travels as the exit code, since expectations recorded in the child would not
        // reach the parent. _exit also skips destructors, so the file holds only what the commits
        // wrote.
        _exit(failedAndSaidOnce && !queue.HasUncommittedChanges() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the commits did not fail once each, or did not catch up";

    EventQueue reopened(OpenStorage(file));
    const std::vector<std::string> payloads = Payloads(reopened, "product");
    // One event from before the fork and twenty from the child; the first and last payloads then
    // confirm that their order survived the failures.
    ASSERT_EQ(payloads.size(), 21u);
    EXPECT_EQ(payloads.front(), "before");
    EXPECT_EQ(payloads.back(), std::string(8 * 1024, 'x') + "19");
}

} // namespace
} // namespace furnish::test

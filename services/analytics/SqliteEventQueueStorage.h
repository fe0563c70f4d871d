#pragma once

// The event queue's own SQLite file, in a folder beside the key-value store. Each commit
// is one transaction in write-ahead-log mode, so a crash keeps every commit
// that completed. A file that is not a usable queue is moved aside, like the
// store's, and a fresh one takes its place: events that cannot be read are
// kept for a later look rather than overwritten.

#include "engine/core/Result.h"
#include "engine/storage/SqliteStatement.h"
#include "services/analytics/EventQueueStorage.h"

#include <filesystem>
#include <memory>

struct sqlite3;

namespace furnish::analytics {

class SqliteEventQueueStorage final : public EventQueueStorage {
public:
    // The queue's folder in the data directory, and its file there.
    static constexpr const char* FOLDER_NAME = "analytics";
    static constexpr const char* FILE_NAME = "queue.sqlite3";

    // Opens or creates the file; a damaged one is set aside (logged) and replaced.
    static Result<std::unique_ptr<SqliteEventQueueStorage>> Open(const std::filesystem::path& path);
    ~SqliteEventQueueStorage() override;
    SqliteEventQueueStorage(const SqliteEventQueueStorage&) = delete;
    SqliteEventQueueStorage& operator=(const SqliteEventQueueStorage&) = delete;

    std::vector<QueuedEvent> Load() override;
    bool Write(const std::vector<const QueuedEvent*>& added,
               const std::vector<std::int64_t>& removed) override;
    std::string Describe() const override { return _path.string(); }

    // Where a damaged file found at opening went; empty when none was.
    const std::filesystem::path& SetAsidePath() const { return _setAsidePath; }

private:
    explicit SqliteEventQueueStorage(std::filesystem::path path) : _path(std::move(path)) {}
    // Opens and checks the file and prepares the statements; the message says what failed, and
    // damaged tells a file to set aside from one that cannot be reached.
    Result<void> Connect(bool& damaged);
    void Disconnect();
    Result<std::filesystem::path> SetAside() const;

    std::filesystem::path _path;
    std::filesystem::path _setAsidePath;
    sqlite3* _database = nullptr;
    SqliteStatement _insert;
    SqliteStatement _delete;
    SqliteStatement _selectAll;
};

} // namespace furnish::analytics

#pragma once

// The durable key-value store: one SQLite file in write-ahead-log mode.
// Writes go into a transaction that the first write of a frame opens and
// Commit (the end of the frame) closes, so a frame's changes become durable
// together and a crash loses at most the frame in progress. A file that is
// not a usable store is never overwritten: it is moved aside and a fresh
// store takes its place.

#include "engine/core/Result.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/SqliteStatement.h"

#include <filesystem>
#include <memory>

struct sqlite3;

namespace furnish {

class SqliteKeyValueStore final : public KeyValueStore {
public:
    // Opens or creates the store file. A corrupt file is set aside (logged as an error) and a fresh
    // store is created; a failure means no store could be opened at that path.
    static Result<std::unique_ptr<SqliteKeyValueStore>> Open(const std::filesystem::path& path);
    // Commits pending writes and closes the file.
    ~SqliteKeyValueStore() override;
    SqliteKeyValueStore(const SqliteKeyValueStore&) = delete;
    SqliteKeyValueStore& operator=(const SqliteKeyValueStore&) = delete;

    // The store's operations, as KeyValueStore describes them; a failing statement is logged with
    // the path, the key and SQLite's message, and a read then gives the default.
    bool HasKey(std::string_view key) const override;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const override;
    float GetFloat(std::string_view key, float defaultValue) const override;
    std::string GetString(std::string_view key, std::string_view defaultValue) const override;
    using KeyValueStore::GetString;
    void SetInt(std::string_view key, std::int32_t value) override;
    void SetFloat(std::string_view key, float value) override;
    void SetString(std::string_view key, std::string_view value) override;
    void DeleteAll() override;
    void Commit() override;

    // The store file.
    const std::filesystem::path& Path() const { return _path; }
    // Where an unusable file found at opening was moved; empty when none was.
    const std::filesystem::path& SetAsidePath() const { return _setAsidePath; }
    // True while writes wait for the next commit.
    bool HasUncommittedWrites() const { return _inTransaction; }

private:
    // Why a connection attempt failed; only a damaged file is set aside.
    enum class ConnectFailure { None, Damaged, Unavailable };
    // Whether a connection attempt failed, how, and what SQLite said.
    struct ConnectOutcome {
        ConnectFailure failure = ConnectFailure::None;
        std::string message;
    };

    // Not connected yet; Open connects.
    explicit SqliteKeyValueStore(std::filesystem::path path);

    // Opens the file, checks it and readies the statements; closes again on failure.
    ConnectOutcome Connect();
    // The checks, then the journal settings and the table.
    ConnectOutcome Configure();
    // Compiles every statement the store runs.
    ConnectOutcome PrepareStatements();
    // The outcome for the connection's last SQLite error.
    ConnectOutcome Failed(std::string_view action) const;
    // Finalizes the statements and closes the file.
    void Disconnect();
    // Moves the file and its companions to a new ".corrupt-" name; gives that name.
    Result<std::filesystem::path> SetAside() const;
    // Opens the frame's transaction on its first write.
    void BeginFrameIfNeeded();
    // Writes one value of a kind under a key.
    template <typename T>
    void Upsert(std::string_view key, int kind, T value);
    // Reads the value under a key when it has the kind, else gives the default.
    template <typename T, typename Reader>
    T Select(std::string_view key, int kind, T defaultValue, Reader reader) const;
    // Logs a failed statement with the path, the key (if any) and SQLite's message.
    void LogFailure(std::string_view action, std::string_view key) const;

    std::filesystem::path _path;
    std::filesystem::path _setAsidePath;
    sqlite3* _database = nullptr;
    bool _inTransaction = false;
    SqliteStatement _begin;
    SqliteStatement _commit;
    SqliteStatement _upsert;
    SqliteStatement _deleteAll;
    mutable SqliteStatement _select;
};

} // namespace furnish

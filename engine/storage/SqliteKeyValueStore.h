#pragma once

// The durable key-value store: one SQLite file in write-ahead-log mode,
// with every entry held in memory. Opening reads the whole file (the game
// stores a few dozen values); reads are served from memory and writes change
// memory and mark the entry dirty. Commit (the end of the frame) writes the
// dirty entries in one transaction, so a frame's changes become durable
// together and a crash loses at most the frame in progress. Because the file
// is read only at opening, another connection's commits are seen when the
// store is next opened. A file that is not a usable store is never
// overwritten: it is moved aside and a fresh store takes its place.

#include "engine/core/Result.h"
#include "engine/storage/KeyValueStore.h"
#include "engine/storage/SqliteStatement.h"

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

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

    // The store's operations, as KeyValueStore describes them. Reads and writes touch memory only;
    // a commit that fails is logged with the path and SQLite's message, and its writes stay
    // pending for the next commit.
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
    std::size_t CommitAtExit() override;
    std::string SaveProblem() const override { return _saveProblem; }

    // The store file.
    const std::filesystem::path& Path() const { return _path; }
    // Where an unusable file found at opening was moved; empty when none was.
    const std::filesystem::path& SetAsidePath() const { return _setAsidePath; }
    // True while writes wait for the next commit.
    bool HasUncommittedWrites() const { return _wipePending || !_dirty.empty(); }
    // The values written and not yet in the file (a pending wipe counts as one).
    std::size_t UnsavedCount() const;

private:
    // Why a connection attempt failed; only a damaged file is set aside.
    enum class ConnectFailure { None, Damaged, Unavailable };
    // Whether a connection attempt failed, how, and what SQLite said.
    struct ConnectOutcome {
        ConnectFailure failure = ConnectFailure::None;
        std::string message;
    };

    // A value as held in memory; monostate is a new entry, or a kind this build does not know.
    using StoredValue = std::variant<std::monostate, std::int32_t, float, std::string>;
    // One key's value, and whether the file still holds an older one.
    struct Entry {
        StoredValue value;
        bool dirty = false;
    };
    // Every entry by key, looked up by string_view without building a string.
    using Entries = std::map<std::string, Entry, std::less<>>;

    // Not connected yet; Open connects.
    explicit SqliteKeyValueStore(std::filesystem::path path);

    // Opens the file, checks it and readies the statements; closes again on failure. `readOnly`
    // opens a file on a read-only disk as it lies, for reading only.
    ConnectOutcome Connect(bool readOnly = false);
    // The checks, then the journal settings and the table.
    ConnectOutcome Configure();
    // Compiles every statement the store runs.
    ConnectOutcome PrepareStatements();
    // Reads every entry of the file into memory.
    ConnectOutcome LoadEntries();
    // The outcome for the connection's last SQLite error.
    ConnectOutcome Failed(std::string_view action) const;
    // Finalizes the statements and closes the file.
    void Disconnect();
    // Moves the file and its companions to a new ".corrupt-" name; gives that name.
    Result<std::filesystem::path> SetAside() const;
    // The value under a key when it holds a T, else null.
    template <typename T>
    const T* Find(std::string_view key) const;
    // Stores a T under a key and marks it dirty, unless the key already holds exactly that value.
    template <typename T, typename V>
    void Put(std::string_view key, V value);
    // Runs the pending wipe and the dirty entries' writes in one transaction; false, with the
    // failing step in `failedStep`, when any of it failed.
    bool WritePending(std::string& failedStep);
    // Ends a failed transaction, if one is still open.
    void RollBack();

    std::filesystem::path _path;
    std::filesystem::path _setAsidePath;
    sqlite3* _database = nullptr;
    Entries _entries;
    // The entries written since the last commit, each once.
    std::vector<Entries::iterator> _dirty;
    // DeleteAll was called since the last commit: the file's rows go before the dirty ones land.
    bool _wipePending = false;
    // Commits that failed in a row; only the first is logged, so a full disk does not flood the log.
    int _failedCommits = 0;
    bool _exitCommitMade = false; // CommitAtExit has waited for the file once

    // Why writes cannot reach the file right now (found at opening or by the last commit), or empty.
    std::string _saveProblem;
    // The file could not be written when it was opened: commits are not even tried.
    bool _readOnly = false;
    // Opened with Connect(true).
    bool _immutable = false;
    SqliteStatement _begin;
    SqliteStatement _commit;
    SqliteStatement _rollback;
    SqliteStatement _replace;
    SqliteStatement _deleteAll;
    SqliteStatement _selectAll;
};

} // namespace furnish

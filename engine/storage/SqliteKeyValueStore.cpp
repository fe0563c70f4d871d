#include "engine/storage/SqliteKeyValueStore.h"

#include "engine/core/Log.h"
#include "engine/core/Shortened.h"
#include "engine/storage/SqliteNewFile.h"

#include <sqlite3.h>

#include <bit>
#include <cassert>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

#include <unistd.h>

namespace furnish {

namespace {
// The kind column's values; they are part of the file format.
constexpr int INT_KIND = 0;
constexpr int FLOAT_KIND = 1;
constexpr int STRING_KIND = 2;

// Another process holding the file (a second copy of the game) gets this long to let go when the
// store opens and at the last commit. A frame's commit never waits: it leaves its writes pending.
constexpr int BUSY_TIMEOUT_MILLISECONDS = 2000;

// The log is copied into the file once it holds this many pages, and cut back to this size
// afterwards, so it stays small even on a nearly full disk (SQLite's default lets it grow to 4 MB).
constexpr int CHECKPOINT_PAGES = 64;
constexpr const char* WAL_SIZE_LIMIT_SQL = "PRAGMA journal_size_limit=262144";

// The value column has no declared type, so each value keeps the storage class it was bound with.
constexpr const char* CREATE_TABLE_SQL =
    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
    "WITHOUT ROWID";
constexpr const char* SELECT_ALL_SQL = "SELECT key, kind, value FROM entries";
// Replacing the whole row costs one lookup less than an upsert; the table has nothing else that a
// replaced row could take along.
constexpr const char* REPLACE_SQL = "INSERT OR REPLACE INTO entries (key, kind, value) VALUES (?1, ?2, ?3)";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM entries";
constexpr const char* BEGIN_SQL = "BEGIN IMMEDIATE";
constexpr const char* COMMIT_SQL = "COMMIT";
constexpr const char* ROLLBACK_SQL = "ROLLBACK";

// SQLite's companion files, which belong to the main file and move with it.
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm"};

// SQLite's messages may run over several lines (an integrity check lists its findings); a log line
// keeps them on one.
std::string OneLine(std::string text) {
    for (char& character : text) {
        if (character == '\n' || character == '\r') {
            character = ';';
        }
    }
    return text;
}

// The path as the path part of a "file:" URI: the characters that would end it are escaped.
std::string UriPath(const std::filesystem::path& path) {
    std::string escaped;
    for (const char character : path.string()) {
        switch (character) {
        case '%':
            escaped += "%25";
            break;
        case '?':
            escaped += "%3f";
            break;
        case '#':
            escaped += "%23";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

// Why the file, or the folder that must hold its log, cannot be written; empty when both can.
std::string WriteProblem(sqlite3* database, const std::filesystem::path& path) {
    if ((database && sqlite3_db_readonly(database, "main") == 1) || ::access(path.c_str(), W_OK) != 0) {
        return "the file is read-only";
    }
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    if (::access(folder.c_str(), W_OK) != 0) {
        return fmt::format("its folder {} is read-only", folder.string());
    }
    return {};
}

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

bool Exists(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

// Two values are the same when writing one over the other would change nothing in the file; floats
// compare by their bits, so -0 replaces 0 and a NaN replaces nothing.
template <typename T, typename V>
bool SameValue(const T& held, const V& value) {
    if constexpr (std::is_same_v<T, float>) {
        return std::bit_cast<std::uint32_t>(held) == std::bit_cast<std::uint32_t>(value);
    } else {
        return held == value;
    }
}
} // namespace

SqliteKeyValueStore::SqliteKeyValueStore(std::filesystem::path path) : _path(std::move(path)) {}

SqliteKeyValueStore::~SqliteKeyValueStore() {
    // The owner's exit commit has already waited for a file another program holds, and reported
    // what it could not save; closing tries once more without waiting a second time.
    if (_exitCommitMade) {
        Commit();
    } else {
        CommitAtExit();
    }
    Disconnect();
}

Result<std::unique_ptr<SqliteKeyValueStore>> SqliteKeyValueStore::Open(const std::filesystem::path& path) {
    std::unique_ptr<SqliteKeyValueStore> store(new SqliteKeyValueStore(path));
    ConnectOutcome outcome = store->Connect();
    if (outcome.failure == ConnectFailure::Damaged) {
        auto aside = store->SetAside();
        if (!aside) {
            return Failure{fmt::format("key-value store {} is damaged ({}) and could not be set aside: {}",
                                       path.string(), outcome.message, aside.Error())};
        }
        Log::Error("key-value store {} is damaged ({}); moved it to {} and started a fresh store",
                   path.string(), outcome.message, aside.Value().string());
        store->_setAsidePath = std::move(aside).Value();
        outcome = store->Connect();
    }
    // A store on a disk that cannot be written at all (not even SQLite's lock files beside it) can
    // still be read: the game then starts from it and plays on from memory.
    if (outcome.failure == ConnectFailure::Unavailable && Exists(path) &&
        !WriteProblem(nullptr, path).empty()) {
        const std::string firstTry = outcome.message;
        outcome = store->Connect(true);
        if (outcome.failure != ConnectFailure::None) {
            outcome.message = firstTry;
        }
    }
    if (outcome.failure != ConnectFailure::None) {
        return Failure{fmt::format("cannot open key-value store {}: {}", path.string(), outcome.message)};
    }
    return store;
}

SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::Connect(bool readOnly) {
    // Only the main thread uses the store, so SQLite's per-connection mutex would be pure cost.
    // Read-only, the file is opened as immutable: nothing can change it, so no lock files are needed.
    const std::string immutable = "file:" + UriPath(_path) + "?immutable=1";
    _immutable = readOnly;
    const int code =
        readOnly ? sqlite3_open_v2(immutable.c_str(), &_database,
                                   SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
                 : sqlite3_open_v2(_path.c_str(), &_database,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (code != SQLITE_OK) {
        // Opening only fails for files that cannot be reached; their content has not been read yet.
        ConnectOutcome outcome{ConnectFailure::Unavailable,
                               _database ? sqlite3_errmsg(_database) : sqlite3_errstr(code)};
        Disconnect();
        return outcome;
    }
    sqlite3_busy_timeout(_database, BUSY_TIMEOUT_MILLISECONDS);
    // Closing normally copies the log into the main file; a file that turns out damaged must be
    // set aside exactly as found, log included, so that only happens once the checks have passed.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    ConnectOutcome outcome = Configure();
    if (outcome.failure != ConnectFailure::None) {
        Disconnect();
        return outcome;
    }
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    sqlite3_busy_timeout(_database, 0);
    _saveProblem = WriteProblem(_database, _path);
    _readOnly = !_saveProblem.empty();
    if (_readOnly) {
        Log::Error("key-value store {} cannot be written ({}): the game keeps what it stores in memory only, "
                   "and it is lost at exit",
                   _path.string(), _saveProblem);
    }
    return outcome;
}

SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::Failed(std::string_view action) const {
    const int code = sqlite3_errcode(_database) & 0xff;
    const bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    return {damaged ? ConnectFailure::Damaged : ConnectFailure::Unavailable,
            fmt::format("{}: {}", action, OneLine(sqlite3_errmsg(_database)))};
}

// SQLite reads the file lazily, so damage shows up in the first statements that touch it. Everything
// that could change the file waits until the checks have passed, so a file that is set aside is
// exactly the file that was found.
SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::Configure() {
    {
        auto check = SqliteStatement::Prepare(_database, "PRAGMA quick_check(1)");
        if (!check || check.Value().Step() != SQLITE_ROW) {
            return Failed("checking the file");
        }
        if (const std::string verdict = check.Value().ColumnText(0); verdict != "ok") {
            return {ConnectFailure::Damaged, fmt::format("checking the file: {}", OneLine(verdict))};
        }
    }
    bool tableExists = false;
    {
        auto lookup = SqliteStatement::Prepare(
            _database, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'entries'");
        const int code = lookup ? lookup.Value().Step() : SQLITE_ERROR;
        if (code != SQLITE_ROW && code != SQLITE_DONE) {
            return Failed("reading the schema");
        }
        tableExists = code == SQLITE_ROW;
    }
    if (tableExists) {
        if (ConnectOutcome outcome = PrepareStatements(); outcome.failure != ConnectFailure::None) {
            return outcome;
        }
        if (ConnectOutcome outcome = LoadEntries(); outcome.failure != ConnectFailure::None) {
            return outcome;
        }
    }

    if (_immutable) {
        // Nothing of the journal can be set on a file that is only read.
        return tableExists ? ConnectOutcome{}
                           : ConnectOutcome{ConnectFailure::Unavailable, "the file holds no store"};
    }
    // A file without pages is being created now: it is built without syncs and synced once.
    bool created = false;
    if (!tableExists) {
        Result<bool> empty = HoldsNoPages(_database);
        if (!empty) {
            return {ConnectFailure::Unavailable, empty.Error()};
        }
        created = empty.Value();
    }
    if (created) {
        if (Result<void> unsynced = BeginUnsyncedCreation(_database); !unsynced) {
            return {ConnectFailure::Unavailable, unsynced.Error()};
        }
    }
    {
        auto journal = SqliteStatement::Prepare(_database, "PRAGMA journal_mode=WAL");
        if (!journal || journal.Value().Step() != SQLITE_ROW) {
            return Failed("setting the journal mode");
        }
        if (const std::string mode = journal.Value().ColumnText(0); mode != "wal") {
            Log::Warning(
                "key-value store {}: the file system refused write-ahead logging, journal mode is {}",
                _path.string(), mode);
        }
    }
    if (!created &&
        sqlite3_exec(_database, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failed("setting the synchronous mode");
    }
    sqlite3_wal_autocheckpoint(_database, CHECKPOINT_PAGES);
    if (sqlite3_exec(_database, WAL_SIZE_LIMIT_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failed("limiting the log");
    }
    if (tableExists) {
        return {};
    }
    if (sqlite3_exec(_database, CREATE_TABLE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failed("creating the table");
    }
    // The file takes its table's page now, while there is room: a later checkpoint then only
    // overwrites pages, and so can make room for the log even on a disk that has filled up.
    if (created) {
        if (Result<void> finished = FinishUnsyncedCreation(_database); !finished) {
            return {ConnectFailure::Unavailable, finished.Error()};
        }
    } else {
        sqlite3_wal_checkpoint_v2(_database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    }
    return PrepareStatements();
}

// Our statements are fixed, so one that does not compile means the file holds a table of another
// shape under our name: a file we cannot use, like a damaged one.
SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::PrepareStatements() {
    const struct {
        SqliteStatement* statement;
        const char* sql;
    } statements[] = {{&_begin, BEGIN_SQL},     {&_commit, COMMIT_SQL},        {&_rollback, ROLLBACK_SQL},
                      {&_replace, REPLACE_SQL}, {&_deleteAll, DELETE_ALL_SQL}, {&_selectAll, SELECT_ALL_SQL}};
    for (const auto& entry : statements) {
        auto prepared = SqliteStatement::Prepare(_database, entry.sql);
        if (!prepared) {
            return {ConnectFailure::Damaged,
                    fmt::format("preparing \"{}\": {}", entry.sql, prepared.Error())};
        }
        *entry.statement = std::move(prepared).Value();
    }
    return {};
}

// A row of a kind this build does not know is kept as a key without a readable value and never
// written back, so a newer build's value survives an older build running in between.
SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::LoadEntries() {
    _entries.clear();
    int code = SQLITE_ROW;
    while ((code = _selectAll.Step()) == SQLITE_ROW) {
        const std::string key = _selectAll.ColumnText(0);
        StoredValue& value = _entries[key].value;
        const int kind = static_cast<int>(_selectAll.ColumnInt(1));
        const int type = _selectAll.ColumnType(2);
        const std::int64_t whole = type == SQLITE_INTEGER ? _selectAll.ColumnInt(2) : 0;
        // A value whose storage class does not fit its kind (a text in an integer row, a number too
        // large for 32 bits) was not written by this store; it reads as the caller's default
        // instead of as a made-up number.
        const bool fits =
            kind == INT_KIND ? type == SQLITE_INTEGER && whole >= std::numeric_limits<std::int32_t>::min() &&
                                   whole <= std::numeric_limits<std::int32_t>::max()
            : kind == FLOAT_KIND  ? type == SQLITE_FLOAT || type == SQLITE_INTEGER || type == SQLITE_NULL
            : kind == STRING_KIND ? type == SQLITE_TEXT
                                  : true;
        if (!fits) {
            Log::Warning(
                "key-value store {}: key '{}' holds a value that does not fit its kind {}; it reads as "
                "the default until it is next written",
                _path.string(), Shortened(key), kind);
            continue;
        }
        switch (kind) {
        case INT_KIND:
            value = static_cast<std::int32_t>(whole);
            break;
        case FLOAT_KIND:
            // SQLite has no NaN: it stores one as NULL, which therefore reads back as NaN.
            value = type == SQLITE_NULL ? std::numeric_limits<float>::quiet_NaN()
                                        : static_cast<float>(_selectAll.ColumnDouble(2));
            break;
        case STRING_KIND:
            value = _selectAll.ColumnText(2);
            break;
        default:
            break;
        }
    }
    if (code != SQLITE_DONE) {
        ConnectOutcome outcome = Failed("reading the entries");
        _selectAll.Reset();
        return outcome;
    }
    _selectAll.Reset();
    return {};
}

void SqliteKeyValueStore::Disconnect() {
    _begin = {};
    _commit = {};
    _rollback = {};
    _replace = {};
    _deleteAll = {};
    _selectAll = {};
    sqlite3_close_v2(_database);
    _database = nullptr;
    _entries.clear();
    _dirty.clear();
    _wipePending = false;
}

Result<std::filesystem::path> SqliteKeyValueStore::SetAside() const {
    const std::filesystem::path stamped = WithSuffix(_path, fmt::format(".corrupt-{}", std::time(nullptr)));
    std::filesystem::path target = stamped;
    for (int attempt = 1; Exists(target); ++attempt) {
        target = WithSuffix(stamped, fmt::format("-{}", attempt));
    }
    std::error_code error;
    std::filesystem::rename(_path, target, error);
    if (error) {
        return Failure{fmt::format("moving it to {}: {}", target.string(), error.message())};
    }
    // A log left beside the file would be replayed into the fresh store, so it moves too; the names
    // keep the pair openable together for a later look.
    for (const char* suffix : COMPANION_SUFFIXES) {
        const std::filesystem::path companion = WithSuffix(_path, suffix);
        if (!Exists(companion)) {
            continue;
        }
        std::filesystem::rename(companion, WithSuffix(target, suffix), error);
        if (error) {
            return Failure{fmt::format("moving {}: {}", companion.string(), error.message())};
        }
    }
    return target;
}

template <typename T>
const T* SqliteKeyValueStore::Find(std::string_view key) const {
    const auto found = _entries.find(key);
    return found == _entries.end() ? nullptr : std::get_if<T>(&found->second.value);
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    return _entries.find(key) != _entries.end();
}

std::int32_t SqliteKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    const auto* value = Find<std::int32_t>(key);
    return value ? *value : defaultValue;
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    const auto* value = Find<float>(key);
    return value ? *value : defaultValue;
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    const auto* value = Find<std::string>(key);
    return value ? *value : std::string(defaultValue);
}

// Only a key seen for the first time allocates; a text assigned over a text reuses its buffer.
template <typename T, typename V>
void SqliteKeyValueStore::Put(std::string_view key, V value) {
    auto entry = _entries.find(key);
    if (entry == _entries.end()) {
        entry = _entries.emplace(std::string(key), Entry{}).first;
    }
    if (T* held = std::get_if<T>(&entry->second.value)) {
        if (SameValue(*held, value)) {
            return;
        }
        *held = value;
    } else {
        entry->second.value.template emplace<T>(value);
    }
    if (!entry->second.dirty) {
        entry->second.dirty = true;
        _dirty.push_back(entry);
    }
}

void SqliteKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Put<std::int32_t>(key, value);
}

void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    Put<float>(key, value);
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Put<std::string>(key, value);
}

// Removing every entry from memory drops their pending writes too; the file's rows go at the next
// commit, before whatever is written after this.
void SqliteKeyValueStore::DeleteAll() {
    _entries.clear();
    _dirty.clear();
    _wipePending = true;
}

bool SqliteKeyValueStore::WritePending(std::string& failedStep) {
    if (!_begin.Execute()) {
        failedStep = "starting the transaction";
        return false;
    }
    if (_wipePending && !_deleteAll.Execute()) {
        failedStep = "deleting every key";
        return false;
    }
    for (const Entries::iterator entry : _dirty) {
        const StoredValue& value = entry->second.value;
        _replace.Bind(1, entry->first);
        if (const auto* number = std::get_if<std::int32_t>(&value)) {
            _replace.Bind(2, std::int64_t{INT_KIND});
            _replace.Bind(3, std::int64_t{*number});
        } else if (const auto* real = std::get_if<float>(&value)) {
            // Every float is exactly representable as a SQLite real, so nothing is lost.
            _replace.Bind(2, std::int64_t{FLOAT_KIND});
            _replace.Bind(3, static_cast<double>(*real));
        } else {
            assert(std::holds_alternative<std::string>(value) && "only a written value is dirty");
            _replace.Bind(2, std::int64_t{STRING_KIND});
            _replace.Bind(3, std::string_view(std::get<std::string>(value)));
        }
        if (!_replace.Execute()) {
            failedStep = fmt::format("writing key {}", entry->first);
            return false;
        }
    }
    if (!_commit.Execute()) {
        failedStep = "committing";
        return false;
    }
    return true;
}

// A failed commit undoes its transaction and keeps everything pending, so the next commit writes the
// whole of it again: the file never holds part of a frame.
void SqliteKeyValueStore::Commit() {
    if (!HasUncommittedWrites() || _readOnly) {
        return;
    }
    std::string failedStep;
    bool written = WritePending(failedStep);
    int code = written ? SQLITE_OK : sqlite3_errcode(_database) & 0xff;
    std::string message = written ? "" : OneLine(sqlite3_errmsg(_database));
    if (!written) {
        RollBack();
    }
    // A full disk may only be full of our own log: cut it back and try once more.
    if (code == SQLITE_FULL && sqlite3_wal_checkpoint_v2(_database, nullptr, SQLITE_CHECKPOINT_TRUNCATE,
                                                         nullptr, nullptr) == SQLITE_OK) {
        written = WritePending(failedStep);
        code = written ? SQLITE_OK : sqlite3_errcode(_database) & 0xff;
        message = written ? "" : OneLine(sqlite3_errmsg(_database));
        if (!written) {
            RollBack();
        }
    }
    if (!written) {
        _saveProblem = code == SQLITE_BUSY ? "another program holds the file" : message;
        if (_failedCommits++ == 0) {
            Log::Error("key-value store {}: committing the frame's writes failed ({}): {}; they stay pending "
                       "for the next commit",
                       _path.string(), failedStep, _saveProblem);
        }
        return;
    }
    if (_failedCommits > 0) {
        Log::Info("key-value store {}: committed after {} failed attempts", _path.string(), _failedCommits);
        _failedCommits = 0;
    }
    _saveProblem.clear();
    for (const Entries::iterator entry : _dirty) {
        entry->second.dirty = false;
    }
    _dirty.clear();
    _wipePending = false;
}

void SqliteKeyValueStore::RollBack() {
    if (sqlite3_get_autocommit(_database) == 0 && !_rollback.Execute()) {
        Log::Error("key-value store {}: rolling back a failed commit failed: {}", _path.string(),
                   OneLine(sqlite3_errmsg(_database)));
    }
}

std::size_t SqliteKeyValueStore::CommitAtExit() {
    if (_database) {
        sqlite3_busy_timeout(_database, BUSY_TIMEOUT_MILLISECONDS);
        Commit();
        sqlite3_busy_timeout(_database, 0);
        _exitCommitMade = true;
    }
    return UnsavedCount();
}

std::size_t SqliteKeyValueStore::UnsavedCount() const {
    return _dirty.size() + (_wipePending ? 1 : 0);
}

} // namespace furnish

#include "engine/storage/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <bit>
#include <cassert>
#include <cstdint>
#include <ctime>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace furnish {

namespace {
// The kind column's values; they are part of the file format.
constexpr int INT_KIND = 0;
constexpr int FLOAT_KIND = 1;
constexpr int STRING_KIND = 2;

// Another process holding the file (a second copy of the game) gets this long to let go.
constexpr int BUSY_TIMEOUT_MILLISECONDS = 2000;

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
    Commit();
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
    if (outcome.failure != ConnectFailure::None) {
        return Failure{fmt::format("cannot open key-value store {}: {}", path.string(), outcome.message)};
    }
    return store;
}

SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::Connect() {
    // Only the main thread uses the store, so SQLite's per-connection mutex would be pure cost.
    const int code = sqlite3_open_v2(
        _path.c_str(), &_database, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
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
    return outcome;
}

SqliteKeyValueStore::ConnectOutcome SqliteKeyValueStore::Failed(std::string_view action) const {
    const int code = sqlite3_errcode(_database) & 0xff;
    const bool damaged = code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
    return {damaged ? ConnectFailure::Damaged : ConnectFailure::Unavailable,
            fmt::format("{}: {}", action, sqlite3_errmsg(_database))};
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
            return {ConnectFailure::Damaged, fmt::format("checking the file: {}", verdict)};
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
    if (sqlite3_exec(_database, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failed("setting the synchronous mode");
    }
    if (tableExists) {
        return {};
    }
    if (sqlite3_exec(_database, CREATE_TABLE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failed("creating the table");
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
        StoredValue& value = _entries[_selectAll.ColumnText(0)].value;
        switch (_selectAll.ColumnInt(1)) {
        case INT_KIND:
            value = static_cast<std::int32_t>(_selectAll.ColumnInt(2));
            break;
        case FLOAT_KIND:
            // SQLite has no NaN: it stores one as NULL, which therefore reads back as NaN.
            value = _selectAll.ColumnIsNull(2) ? std::numeric_limits<float>::quiet_NaN()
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
    if (!HasUncommittedWrites()) {
        return;
    }
    std::string failedStep;
    if (!WritePending(failedStep)) {
        if (_failedCommits++ == 0) {
            Log::Error("key-value store {}: committing the frame's writes failed ({}): {}; they stay pending "
                       "for the next commit",
                       _path.string(), failedStep, sqlite3_errmsg(_database));
        }
        if (sqlite3_get_autocommit(_database) == 0 && !_rollback.Execute()) {
            Log::Error("key-value store {}: rolling back a failed commit failed: {}", _path.string(),
                       sqlite3_errmsg(_database));
        }
        return;
    }
    if (_failedCommits > 0) {
        Log::Info("key-value store {}: committed after {} failed attempts", _path.string(), _failedCommits);
        _failedCommits = 0;
    }
    for (const Entries::iterator entry : _dirty) {
        entry->second.dirty = false;
    }
    _dirty.clear();
    _wipePending = false;
}

} // namespace furnish

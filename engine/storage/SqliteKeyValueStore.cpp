#include "engine/storage/SqliteKeyValueStore.h"

#include "engine/core/Log.h"

#include <sqlite3.h>

#include <ctime>
#include <limits>
#include <string>
#include <system_error>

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
constexpr const char* SELECT_SQL = "SELECT kind, value FROM entries WHERE key = ?1";
constexpr const char* UPSERT_SQL =
    "INSERT INTO entries (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* DELETE_ALL_SQL = "DELETE FROM entries";
constexpr const char* BEGIN_SQL = "BEGIN IMMEDIATE";
constexpr const char* COMMIT_SQL = "COMMIT";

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
    } statements[] = {{&_begin, BEGIN_SQL},
                      {&_commit, COMMIT_SQL},
                      {&_upsert, UPSERT_SQL},
                      {&_deleteAll, DELETE_ALL_SQL},
                      {&_select, SELECT_SQL}};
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

void SqliteKeyValueStore::Disconnect() {
    _begin = {};
    _commit = {};
    _upsert = {};
    _deleteAll = {};
    _select = {};
    sqlite3_close_v2(_database);
    _database = nullptr;
    _inTransaction = false;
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

void SqliteKeyValueStore::LogFailure(std::string_view action, std::string_view key) const {
    Log::Error("key-value store {}: {}{}{} failed: {}", _path.string(), action, key.empty() ? "" : " key ",
               key, sqlite3_errmsg(_database));
}

void SqliteKeyValueStore::BeginFrameIfNeeded() {
    if (_inTransaction) {
        return;
    }
    // Without a transaction each write still lands on its own, only more slowly.
    if (_begin.Execute()) {
        _inTransaction = true;
    } else {
        LogFailure("starting the frame's transaction", {});
    }
}

template <typename T>
void SqliteKeyValueStore::Upsert(std::string_view key, int kind, T value) {
    BeginFrameIfNeeded();
    _upsert.Bind(1, key);
    _upsert.Bind(2, std::int64_t{kind});
    _upsert.Bind(3, value);
    if (!_upsert.Execute()) {
        LogFailure("writing", key);
    }
}

template <typename T, typename Reader>
T SqliteKeyValueStore::Select(std::string_view key, int kind, T defaultValue, Reader reader) const {
    _select.Bind(1, key);
    T result = std::move(defaultValue);
    const int code = _select.Step();
    if (code == SQLITE_ROW) {
        if (_select.ColumnInt(0) == kind) {
            result = reader(_select);
        }
    } else if (code != SQLITE_DONE) {
        LogFailure("reading", key);
    }
    _select.Reset();
    return result;
}

bool SqliteKeyValueStore::HasKey(std::string_view key) const {
    _select.Bind(1, key);
    const int code = _select.Step();
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        LogFailure("looking up", key);
    }
    _select.Reset();
    return code == SQLITE_ROW;
}

std::int32_t SqliteKeyValueStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    return Select(key, INT_KIND, defaultValue,
                  [](const SqliteStatement& row) { return static_cast<std::int32_t>(row.ColumnInt(1)); });
}

float SqliteKeyValueStore::GetFloat(std::string_view key, float defaultValue) const {
    // SQLite has no NaN: it stores one as NULL, which therefore reads back as NaN.
    return Select(key, FLOAT_KIND, defaultValue, [](const SqliteStatement& row) {
        return row.ColumnIsNull(1) ? std::numeric_limits<float>::quiet_NaN()
                                   : static_cast<float>(row.ColumnDouble(1));
    });
}

std::string SqliteKeyValueStore::GetString(std::string_view key, std::string_view defaultValue) const {
    return Select(key, STRING_KIND, std::string(defaultValue),
                  [](const SqliteStatement& row) { return row.ColumnText(1); });
}

void SqliteKeyValueStore::SetInt(std::string_view key, std::int32_t value) {
    Upsert(key, INT_KIND, std::int64_t{value});
}

// Floats are kept as SQLite reals; every float is exactly representable as one, so nothing is lost.
void SqliteKeyValueStore::SetFloat(std::string_view key, float value) {
    Upsert(key, FLOAT_KIND, static_cast<double>(value));
}

void SqliteKeyValueStore::SetString(std::string_view key, std::string_view value) {
    Upsert(key, STRING_KIND, value);
}

void SqliteKeyValueStore::DeleteAll() {
    BeginFrameIfNeeded();
    if (!_deleteAll.Execute()) {
        LogFailure("deleting every key", {});
    }
}

void SqliteKeyValueStore::Commit() {
    if (!_inTransaction) {
        return;
    }
    if (!_commit.Execute()) {
        LogFailure("committing the frame's writes", {});
    }
    // A failed commit may have rolled back or may still be open (busy); SQLite knows which.
    _inTransaction = sqlite3_get_autocommit(_database) == 0;
}

} // namespace furnish

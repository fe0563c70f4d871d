/*
 * Stores queued events in a SQLite table, with a damage check at opening and all-or-nothing
 * writes. Open calls Connect, which checks the file, creates the table and prepares the
 * statements; if the file proves damaged, SetAside renames it and Connect runs once more on a
 * fresh file. Load and Write then reuse the prepared statements on the one connection. Without a
 * connection Load gives an empty list and Write gives false. The connection is opened without
 * SQLite's mutex, so callers must not use it from two threads at once.
 */
#include "services/analytics/SqliteEventQueueStorage.h"

#include "engine/core/Log.h"
#include "engine/storage/SqliteNewFile.h"

#include <sqlite3.h>

#include <ctime>
#include <system_error>

namespace furnish::analytics {

namespace {
// An INTEGER PRIMARY KEY is the table's rowid, so reading in id order needs no sort. IF NOT EXISTS
// lets an existing table of another shape pass; the shape is tested when the statements are
// prepared.
constexpr const char* CREATE_TABLE_SQL = "CREATE TABLE IF NOT EXISTS events (id INTEGER PRIMARY KEY, service "
                                         "TEXT NOT NULL, payload TEXT NOT NULL)";
constexpr const char* INSERT_SQL = "INSERT OR REPLACE INTO events (id, service, payload) VALUES (?1, ?2, ?3)";
constexpr const char* DELETE_SQL = "DELETE FROM events WHERE id = ?1";
constexpr const char* SELECT_ALL_SQL = "SELECT id, service, payload FROM events ORDER BY id";
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm"};

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix) {
    std::filesystem::path result = path;
    result += std::string(suffix);
    return result;
}

bool IsDamage(sqlite3* database) {
    // The low byte is the primary code and the higher bits refine it: SQLITE_CORRUPT_INDEX, 779,
    // becomes 779 & 255 = 11, which is SQLITE_CORRUPT.
    const int code = sqlite3_errcode(database) & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}
} // namespace

Result<std::unique_ptr<SqliteEventQueueStorage>>
SqliteEventQueueStorage::Open(const std::filesystem::path& path) {
    std::unique_ptr<SqliteEventQueueStorage> storage(new SqliteEventQueueStorage(path));
    bool damaged = false;
    Result<void> connected = storage->Connect(damaged);
    if (!connected && damaged) {
        // Connect has closed the file by now, so it can be renamed. A file that failed without
        // damage, such as a locked one, stays where it is.
        auto aside = storage->SetAside();
        if (!aside) {
            return Failure{fmt::format("analytics queue {} is damaged ({}) and could not be set aside: {}",
                                       path.string(), connected.Error(), aside.Error())};
        }
        Log::Error("analytics queue {} is damaged ({}); moved it to {} and started a fresh queue",
                   path.string(), connected.Error(), aside.Value().string());
        storage->_setAsidePath = std::move(aside).Value();
        connected = storage->Connect(damaged);
    }
    if (!connected) {
        return Failure{fmt::format("cannot open analytics queue {}: {}", path.string(), connected.Error())};
    }
    return storage;
}

SqliteEventQueueStorage::~SqliteEventQueueStorage() {
    Disconnect();
}

Result<void> SqliteEventQueueStorage::Connect(bool& damaged) {
    damaged = false;
    if (sqlite3_open_v2(_path.c_str(), &_database,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        // SQLite may hand out a connection even when opening fails; its message must be copied
        // before Disconnect closes it.
        std::string message = _database ? sqlite3_errmsg(_database) : "out of memory";
        Disconnect();
        return Failure{message};
    }
    // A damaged file must be set aside as found, so nothing checkpoints it before the checks pass.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Damage is judged and the message built before Disconnect, since both read the connection. A
    // detail counts as damage by itself; without one SQLite's error code decides, so a busy file
    // is not set aside.
    auto fail = [this, &damaged](std::string_view step, std::string detail = {}) -> Result<void> {
        damaged = detail.empty() ? IsDamage(_database) : true;
        std::string message =
            fmt::format("{}: {}", step, detail.empty() ? sqlite3_errmsg(_database) : detail);
        Disconnect();
        return Failure{message};
    };
    // A step whose message already says what failed, on a file that is not damaged.
    auto unavailable = [this](const std::string& message) -> Result<void> {
        Disconnect();
        return Failure{message};
    };
    {
        auto check = SqliteStatement::Prepare(_database, "PRAGMA quick_check(1)");
        if (!check || check.Value().Step() != SQLITE_ROW) {
            return fail("checking the file");
        }
        if (const std::string verdict = check.Value().ColumnText(0); verdict != "ok") {
            return fail("checking the file", verdict);
        }
    }
    // A file without pages is being created now: it is built without syncs and synced once.
    Result<bool> created = HoldsNoPages(_database);
    if (!created) {
        return unavailable(created.Error());
    }
    if (created.Value()) {
        if (Result<void> unsynced = BeginUnsyncedCreation(_database); !unsynced) {
            return unavailable(unsynced.Error());
        }
    }
    // A file being created skips the synchronous setting, as its unsynced creation is still under
    // way. For others, NORMAL in write-ahead mode syncs at checkpoints, not at each commit.
    if (sqlite3_exec(_database, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        (!created.Value() &&
         sqlite3_exec(_database, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK)) {
        return fail("setting the journal mode");
    }
    if (sqlite3_exec(_database, CREATE_TABLE_SQL, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return fail("creating the table");
    }
    if (created.Value()) {
        if (Result<void> finished = FinishUnsyncedCreation(_database); !finished) {
            return unavailable(finished.Error());
        }
    }
    // A table of another shape under our name makes these fail: a file we cannot use.
    for (auto [statement, sql] : {std::pair{&_insert, INSERT_SQL}, std::pair{&_delete, DELETE_SQL},
                                  std::pair{&_selectAll, SELECT_ALL_SQL}}) {
        auto prepared = SqliteStatement::Prepare(_database, sql);
        if (!prepared) {
            return fail("preparing the statements", prepared.Error());
        }
        *statement = std::move(prepared).Value();
    }
    // The file has passed, so the last close may again fold the write-ahead log into it.
    sqlite3_db_config(_database, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return {};
}

void SqliteEventQueueStorage::Disconnect() {
    // Statements belong to the connection, so they go first. sqlite3_close_v2 accepts null and
    // tolerates a statement still open, such as the quick_check one when fail runs. Setting the
    // pointer to null makes a second call harmless, as from the destructor after a failed Connect.
    _insert = {};
    _delete = {};
    _selectAll = {};
    sqlite3_close_v2(_database);
    _database = nullptr;
}

Result<std::filesystem::path> SqliteEventQueueStorage::SetAside() const {
    const std::filesystem::path stamped = WithSuffix(_path, fmt::format(".corrupt-{}", std::time(nullptr)));
    std::filesystem::path target = stamped;
    std::error_code error;
    // Files set aside within the same second would collide: if .corrupt-1000 exists,
    // .corrupt-1000-1 is tried, then .corrupt-1000-2.
    for (int attempt = 1; std::filesystem::exists(target, error); ++attempt) {
        target = WithSuffix(stamped, fmt::format("-{}", attempt));
    }
    std::filesystem::rename(_path, target, error);
    if (error) {
        return Failure{fmt::format("moving it to {}: {}", target.string(), error.message())};
    }
    // The companions take the new name plus their suffix, since SQLite finds the log by the
    // database's name. Left behind, an old log would lie beside the fresh file.
    for (const char* suffix : COMPANION_SUFFIXES) {
        if (std::filesystem::exists(WithSuffix(_path, suffix), error)) {
            std::filesystem::rename(WithSuffix(_path, suffix), WithSuffix(target, suffix), error);
        }
    }
    return target;
}

std::vector<QueuedEvent> SqliteEventQueueStorage::Load() {
    std::vector<QueuedEvent> events;
    if (!_database) {
        return events;
    }
    int code = SQLITE_ROW;
    while ((code = _selectAll.Step()) == SQLITE_ROW) {
        events.push_back(
            QueuedEvent{_selectAll.ColumnInt(0), _selectAll.ColumnText(1), _selectAll.ColumnText(2)});
    }
    if (code != SQLITE_DONE) {
        Log::Error("analytics queue {}: reading the events stopped after {}: {}", _path.string(),
                   events.size(), sqlite3_errmsg(_database));
    }
    // Ends the read and readies the statement for the next Load; the error message above has to be
    // taken first.
    _selectAll.Reset();
    return events;
}

bool SqliteEventQueueStorage::Write(const std::vector<const QueuedEvent*>& added,
                                    const std::vector<std::int64_t>& removed) {
    // IMMEDIATE takes the write lock at once, so a file locked by another writer fails here and
    // not half-way through.
    if (!_database || sqlite3_exec(_database, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    bool ok = true;
    for (const QueuedEvent* event : added) {
        _insert.Bind(1, event->id);
        _insert.Bind(2, std::string_view(event->service));
        _insert.Bind(3, std::string_view(event->payload));
        ok = ok && _insert.Execute();
    }
    // Deletes follow inserts, so an id in both lists ends up absent. After a failure, ok skips the
    // remaining executions.
    for (std::int64_t id : removed) {
        _delete.Bind(1, id);
        ok = ok && _delete.Execute();
    }
    if (ok && sqlite3_exec(_database, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) {
        return true;
    }
    // Reached after a failed statement and a failed COMMIT alike; false tells the caller that
    // nothing of this call was stored.
    sqlite3_exec(_database, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

} // namespace furnish::analytics

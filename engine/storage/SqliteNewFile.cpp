#include "engine/storage/SqliteNewFile.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace furnish {

namespace {
Result<void> Execute(sqlite3* database, const char* sql, const char* step) {
    if (sqlite3_exec(database, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return Failure{fmt::format("{}: {}", step, sqlite3_errmsg(database))};
    }
    return {};
}
} // namespace

Result<bool> HoldsNoPages(sqlite3* database) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(database, "PRAGMA page_count", -1, &statement, nullptr) != SQLITE_OK) {
        return Failure{fmt::format("counting the pages: {}", sqlite3_errmsg(database))};
    }
    const int code = sqlite3_step(statement);
    const bool empty = code == SQLITE_ROW && sqlite3_column_int64(statement, 0) == 0;
    sqlite3_finalize(statement);
    if (code != SQLITE_ROW) {
        return Failure{fmt::format("counting the pages: {}", sqlite3_errmsg(database))};
    }
    return empty;
}

Result<void> BeginUnsyncedCreation(sqlite3* database) {
    return Execute(database, "PRAGMA synchronous=OFF", "turning syncs off while creating the file");
}

Result<void> FinishUnsyncedCreation(sqlite3* database) {
    // SQLite's own handles of the files: syncing through another descriptor would mean closing it,
    // which drops every lock the process holds on the file.
    const auto sync = [database](int control, const char* what) -> Result<void> {
        sqlite3_file* file = nullptr;
        if (sqlite3_file_control(database, "main", control, &file) != SQLITE_OK || !file || !file->pMethods) {
            return Failure{fmt::format("syncing the new {}: SQLite gave no handle of it", what)};
        }
        if (const int code = file->pMethods->xSync(file, SQLITE_SYNC_NORMAL); code != SQLITE_OK) {
            return Failure{fmt::format("syncing the new {}: {}", what, sqlite3_errstr(code))};
        }
        return {};
    };
    // With syncs off the checkpoint copies the log into the file without syncing either. A full disk
    // may refuse the copy; the schema then stays in the log, which is synced instead.
    if (sqlite3_wal_checkpoint_v2(database, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) !=
        SQLITE_OK) {
        if (Result<void> synced = sync(SQLITE_FCNTL_JOURNAL_POINTER, "log"); !synced) {
            return synced;
        }
    }
    if (Result<void> synced = sync(SQLITE_FCNTL_FILE_POINTER, "file"); !synced) {
        return synced;
    }
    return Execute(database, "PRAGMA synchronous=NORMAL", "setting the synchronous mode");
}

} // namespace furnish

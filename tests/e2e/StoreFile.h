#pragma once

// Reads back the key-value store file a run of furnish left in its data
// directory, straight through SQLite, so a test sees what was committed.

#include <sqlite3.h>

#include <map>
#include <string>

namespace furnish::test {

class StoreFile {
public:
    // The integer entries of the store file, by key; empty when the file cannot be read.
    static std::map<std::string, long> Integers(const std::string& file) {
        std::map<std::string, long> entries;
        sqlite3* database = nullptr;
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(database, "SELECT key, value FROM entries WHERE typeof(value) = 'integer'", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                entries[reinterpret_cast<const char*>(sqlite3_column_text(statement, 0))] =
                    static_cast<long>(sqlite3_column_int64(statement, 1));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(database);
        return entries;
    }
};

} // namespace furnish::test

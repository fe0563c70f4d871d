#pragma once

// Reads back the key-value store file a run of furnish left in its data
// directory, straight through SQLite, so a test sees what was committed; and
// prepares one, as an earlier run of the game would have left it.

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <string>

namespace furnish::test {

class StoreFile {
public:
    // The integer entries of the store file, by key; empty when the file cannot be read.
    static std::map<std::string, long> Integers(const std::string& file) {
        std::map<std::string, long> entries;
        Read(file, "integer", [&](sqlite3_stmt* row, const char* key) {
            entries[key] = static_cast<long>(sqlite3_column_int64(row, 1));
        });
        return entries;
    }
    // The text entries, by key.
    static std::map<std::string, std::string> Texts(const std::string& file) {
        std::map<std::string, std::string> entries;
        Read(file, "text", [&](sqlite3_stmt* row, const char* key) {
            entries[key] = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
        });
        return entries;
    }

    // Writes integer entries into the store file (created with its folder when missing) in the
    // store's own format; false when it cannot be written.
    static bool WriteIntegers(const std::string& file, const std::map<std::string, long>& entries) {
        std::filesystem::create_directories(std::filesystem::path(file).parent_path());
        sqlite3* database = nullptr;
        bool written = sqlite3_open(file.c_str(), &database) == SQLITE_OK &&
                       sqlite3_exec(database,
                                    "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, kind "
                                    "INTEGER NOT NULL, value) WITHOUT ROWID",
                                    nullptr, nullptr, nullptr) == SQLITE_OK;
        for (const auto& [key, value] : entries) {
            sqlite3_stmt* statement = nullptr;
            written = written &&
                      sqlite3_prepare_v2(database, "INSERT OR REPLACE INTO entries VALUES (?1, 0, ?2)", -1,
                                         &statement, nullptr) == SQLITE_OK &&
                      sqlite3_bind_text(statement, 1, key.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                      sqlite3_bind_int64(statement, 2, value) == SQLITE_OK &&
                      sqlite3_step(statement) == SQLITE_DONE;
            sqlite3_finalize(statement);
        }
        sqlite3_close(database);
        return written;
    }

private:
    template <typename OnRow>
    static void Read(const std::string& file, const std::string& type, OnRow onRow) {
        sqlite3* database = nullptr;
        sqlite3_stmt* statement = nullptr;
        const std::string query = "SELECT key, value FROM entries WHERE typeof(value) = '" + type + "'";
        if (sqlite3_open_v2(file.c_str(), &database, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
            sqlite3_prepare_v2(database, query.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                onRow(statement, reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(database);
    }
};

} // namespace furnish::test

#pragma once

// A prepared SQLite statement owned like a file handle: finalized when its
// owner goes away. Values are always bound as parameters, never spliced into
// the SQL text, so no key or value can change what a statement does.

#include "engine/core/Result.h"

#include <cstdint>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace furnish {

class SqliteStatement {
public:
    // No statement yet.
    SqliteStatement() = default;
    // Finalizes the statement.
    ~SqliteStatement();
    // Takes the statement over; the source is left empty.
    SqliteStatement(SqliteStatement&& other) noexcept;
    // Finalizes the current statement and takes the other one over.
    SqliteStatement& operator=(SqliteStatement&& other) noexcept;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Compiles one statement; a failure carries SQLite's message.
    static Result<SqliteStatement> Prepare(sqlite3* database, std::string_view sql);

    // Binds an integer to the 1-based parameter.
    void Bind(int index, std::int64_t value);
    // Binds a real number to the 1-based parameter.
    void Bind(int index, double value);
    // Binds a text (copied by SQLite) to the 1-based parameter.
    void Bind(int index, std::string_view value);

    // Runs to the next row; returns SQLite's code (SQLITE_ROW, SQLITE_DONE or an error).
    int Step();
    // Runs a statement that returns no rows; true when it completed. Resets it afterwards.
    bool Execute();
    // Makes the statement ready to run again and drops its bindings.
    void Reset();

    // The integer in the 0-based column of the current row.
    std::int64_t ColumnInt(int column) const;
    // The real number in the 0-based column of the current row.
    double ColumnDouble(int column) const;
    // True when the 0-based column of the current row holds NULL.
    bool ColumnIsNull(int column) const;
    // SQLite's storage class of the 0-based column of the current row (SQLITE_INTEGER ...).
    int ColumnType(int column) const;
    // The text in the 0-based column of the current row (empty for NULL).
    std::string ColumnText(int column) const;

    // True once prepared.
    bool IsPrepared() const { return _statement != nullptr; }

private:
    explicit SqliteStatement(sqlite3_stmt* statement) : _statement(statement) {}

    sqlite3_stmt* _statement = nullptr;
};

} // namespace furnish

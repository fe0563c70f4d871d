/*
 * Keeps one sqlite3_stmt pointer with a single owner, so it is finalized once. A statement from
 * Prepare is bound, stepped, read column by column while Step gives SQLITE_ROW, then Reset before
 * new values are bound. Execute joins the step and the reset for statements that return no rows.
 */
#include "engine/storage/SqliteStatement.h"

#include <sqlite3.h>

#include <utility>

namespace furnish {

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(_statement);
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : _statement(std::exchange(other._statement, nullptr)) {}

SqliteStatement& SqliteStatement::operator=(SqliteStatement&& other) noexcept {
    // Without this check a self-move would finalize the statement and go on holding its dead
    // pointer.
    if (this != &other) {
        sqlite3_finalize(_statement);
        _statement = std::exchange(other._statement, nullptr);
    }
    return *this;
}

Result<SqliteStatement> SqliteStatement::Prepare(sqlite3* database, std::string_view sql) {
    sqlite3_stmt* statement = nullptr;
    const int code = sqlite3_prepare_v3(database, sql.data(), static_cast<int>(sql.size()),
                                        SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    if (code != SQLITE_OK) {
        sqlite3_finalize(statement);
        return Failure{sqlite3_errmsg(database)};
    }
    return SqliteStatement(statement);
}

void SqliteStatement::Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(_statement, index, value);
}

void SqliteStatement::Bind(int index, double value) {
    sqlite3_bind_double(_statement, index, value);
}

void SqliteStatement::Bind(int index, std::string_view value) {
    // An empty view may carry no pointer, and a null pointer would bind NULL instead of empty text.
    const char* text = value.data() ? value.data() : "";
    sqlite3_bind_text(_statement, index, text, static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

int SqliteStatement::Step() {
    return sqlite3_step(_statement);
}

bool SqliteStatement::Execute() {
    const bool done = Step() == SQLITE_DONE;
    // Runs after a failed step too, so the statement can be bound again whatever the result was.
    Reset();
    return done;
}

void SqliteStatement::Reset() {
    sqlite3_reset(_statement);
    // sqlite3_reset keeps the bound values; clearing them makes a parameter left unbound next time
    // NULL instead of a leftover.
    sqlite3_clear_bindings(_statement);
}

std::int64_t SqliteStatement::ColumnInt(int column) const {
    return sqlite3_column_int64(_statement, column);
}

double SqliteStatement::ColumnDouble(int column) const {
    return sqlite3_column_double(_statement, column);
}

bool SqliteStatement::ColumnIsNull(int column) const {
    return sqlite3_column_type(_statement, column) == SQLITE_NULL;
}

int SqliteStatement::ColumnType(int column) const {
    return sqlite3_column_type(_statement, column);
}

std::string SqliteStatement::ColumnText(int column) const {
    const auto* text = sqlite3_column_text(_statement, column);
    // Asked for after the text, since sqlite3_column_text may convert the value and the size must
    // be that of the converted bytes. Using the size also keeps zero bytes inside the text.
    const int size = sqlite3_column_bytes(_statement, column);
    return text ? std::string(reinterpret_cast<const char*>(text), static_cast<std::size_t>(size))
                : std::string();
}

} // namespace furnish

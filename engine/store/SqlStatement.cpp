/*
 * Ties a SQLite statement's lifetime to a C++ object and copies text in and out by byte length, so
 * embedded zero bytes survive.
 */
#include "engine/store/SqlStatement.h"

#include <sqlite3.h>

namespace eng {

SqlStatement::SqlStatement(sqlite3* db, const std::string& sql) {
    sqlite3_prepare_v2(db, sql.c_str(), -1, &_statement, nullptr);
}

SqlStatement::~SqlStatement() { sqlite3_finalize(_statement); }

void SqlStatement::BindText(int index, const std::string& text) {
    sqlite3_bind_text(_statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

std::string SqlStatement::Text(int column) const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(_statement, column));
    return text ? std::string(text, static_cast<size_t>(sqlite3_column_bytes(_statement, column))) : std::string();
}

// Resetting alone would keep the old bindings, so a parameter left unbound next time would reuse
// its earlier value.
void SqlStatement::Reset() {
    sqlite3_reset(_statement);
    sqlite3_clear_bindings(_statement);
}

}  // namespace eng

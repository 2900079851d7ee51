#pragma once
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

// A prepared statement, finalized when it goes out of scope. False when preparing failed (the
// database's error message says why).
class SqlStatement {
public:
    SqlStatement(sqlite3* db, const std::string& sql);
    ~SqlStatement();
    SqlStatement(const SqlStatement&) = delete;
    SqlStatement& operator=(const SqlStatement&) = delete;

    sqlite3_stmt* get() const { return _statement; }
    explicit operator bool() const { return _statement != nullptr; }

    void BindText(int index, const std::string& text);
    std::string Text(int column) const;
    // Ready to run again with new bindings.
    void Reset();

private:
    sqlite3_stmt* _statement = nullptr;
};

}  // namespace eng

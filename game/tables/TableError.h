#pragma once
#include <stdexcept>
#include <string>

// A table that cannot be read: missing text, too few lines, or a cell of the wrong kind.
// The message is the log line the parser wrote for it.
class TableError : public std::runtime_error {
public:
    explicit TableError(const std::string& message) : std::runtime_error(message) {}
};

// One cell that does not hold a value of its field's type.
class CellFormatError : public std::runtime_error {
public:
    explicit CellFormatError(const std::string& message) : std::runtime_error(message) {}
};

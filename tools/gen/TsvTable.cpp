/*
 * Parses tab-separated text into rows of raw string cells plus a map from column name to cell
 * index. Load reads a file and hands it to Parse, which splits it into lines, finds the header row
 * and stores every line after it. Conversion happens only on access: Int and Float go through
 * Text, so a malformed number surfaces when it is read, not at load.
 */
#include "tools/gen/TsvTable.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/TextUtil.h"

namespace gen {
namespace {

// Either line-ending character closes a line and empty lines are dropped, so "\r\n" does not
// produce a blank row. A line holding only tabs is kept.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n' || c == '\r') {
            if (!line.empty()) lines.push_back(std::move(line));
            // A moved-from string has an unspecified value, so it is cleared before reuse.
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(std::move(line));
    return lines;
}

// Keeps empty cells so later ones hold their index: "a\t\tb" gives "a", "", "b". The result has at
// least one cell.
std::vector<std::string> Cells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (;;) {
        const size_t tab = line.find('\t', start);
        cells.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return cells;
        start = tab + 1;
    }
}

std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string::npos) return "";
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

TsvTable TsvTable::Load(const std::filesystem::path& file, const std::string& keyColumn) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error(file.string() + ": cannot be read");
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), keyColumn);
}

TsvTable TsvTable::Parse(const std::string& text, const std::string& source, const std::string& keyColumn) {
    TsvTable table;
    table._source = source;
    const auto lines = Lines(text);
    size_t header = 0;
    for (; header < lines.size(); ++header) {
        const auto cells = Cells(lines[header]);
        // The match is exact and untrimmed, so a key cell with a trailing space is not found.
        if (std::find(cells.begin(), cells.end(), keyColumn) != cells.end()) break;
    }
    if (header == lines.size()) throw std::runtime_error(source + ": no row names the column " + keyColumn);
    // Empty name cells do not count as columns; data cells keep their places.
    size_t column = 0;
    // A repeated name keeps its first index, yet still uses one up.
    for (const std::string& name : Cells(lines[header]))
        if (!name.empty()) table._columns.emplace(name, column++);
    for (size_t i = header + 1; i < lines.size(); ++i) table._rows.push_back(Cells(lines[i]));
    return table;
}

std::string TsvTable::Text(size_t row, const std::string& column) const {
    const auto it = _columns.find(column);
    if (it == _columns.end() || row >= _rows.size() || it->second >= _rows[row].size()) return "";
    return _rows[row][it->second];
}

// A missing column or row also reads as 0, because Text returns an empty string for it. The row
// number in the error counts data rows from 1, without the header or blank lines, so it can differ
// from the line in the file.
int TsvTable::Int(size_t row, const std::string& column) const {
    const std::string cell = Trim(Text(row, column));
    if (cell.empty()) return 0;
    const auto value = eng::ParseWhole<int>(cell);
    if (!value)
        throw std::runtime_error(_source + ": row " + std::to_string(row + 1) + ", " + column +
                                 ": not an integer: " + cell);
    return *value;
}

float TsvTable::Float(size_t row, const std::string& column) const {
    const std::string cell = Trim(Text(row, column));
    if (cell.empty()) return 0;
    const auto value = eng::ParseWhole<float>(cell);
    if (!value)
        throw std::runtime_error(_source + ": row " + std::to_string(row + 1) + ", " + column +
                                 ": not a number: " + cell);
    return *value;
}

}  // namespace gen

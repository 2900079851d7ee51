#pragma once
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game/tables/TableError.h"
#include "game/tables/TableFields.h"
#include "game/tables/TableFiles.h"
#include "game/tables/TableGrid.h"
#include "game/tables/TableText.h"

// Tab-separated table text to typed rows. A row type T has a parameterless constructor and
// `static const TableFields<T>& Fields()`; its columns are matched to field names exactly.
//
// Parse reads a table by name with one header line (the field names). ParseValue (text in
// hand) and ParseTable (grid of text) skip a description line first.
class TableParser {
public:
    // The decoded text of the table file "Tables/" + name, or nothing.
    static std::optional<std::string> LoadText(const std::string& name) { return TableFiles::Load(name); }

    // Throws TableError after logging when the text is missing or a cell does not convert.
    template <class T>
    static std::vector<T> Parse(const std::string& name) {
        return ParseText<T>(name, LoadText(name));
    }

    // Parse over a text already in hand; name is only for the logs.
    template <class T>
    static std::vector<T> ParseText(const std::string& name, std::optional<std::string_view> text) {
        try {
            if (!text) throw TableError("no text");
            const auto lines = TableText::CutLines(*text);
            if (lines.empty()) throw TableError("no line");
            return BuildRows<T>(lines, 1);
        } catch (const std::exception&) {
            throw TableError(LogParseFailure(name));
        }
    }

    // Nothing, after a log, for empty text or too few lines; a bad cell throws TableError.
    template <class T>
    static std::optional<std::vector<T>> ParseValue(std::string_view content) {
        if (content.empty()) {
            LogEmptyContent();
            return std::nullopt;
        }
        const auto lines = TableText::CutLines(content);
        if (lines.size() <= 2) {
            LogTooFewLines(content);
            return std::nullopt;
        }
        try {
            return BuildRows<T>(lines, 2);
        } catch (const std::exception&) {
            LogParseFailure(content);
            throw;
        }
    }

    // Nothing, after a log, for missing text or too few lines; a line with more cells than the
    // variable-name row allows throws TableError.
    static std::optional<TableGrid> ParseTable(const std::string& name) { return ParseTableText(name, LoadText(name)); }
    static std::optional<TableGrid> ParseTableText(const std::string& name, std::optional<std::string_view> text);

    // Which field each column of the variable-name row fills, by ascending column.
    template <class T>
    using ColumnMap = std::vector<std::pair<int, const typename TableFields<T>::Entry*>>;

    template <class T>
    static ColumnMap<T> MapColumns(std::string_view nameRow) {
        std::vector<std::string_view> names;
        TableText::SplitCells(nameRow, false, names);
        ColumnMap<T> columns;
        for (size_t c = 0; c < names.size(); ++c)
            if (const auto* field = T::Fields().Find(names[c])) columns.emplace_back(static_cast<int>(c), field);
        return columns;
    }

    // Fills a freshly constructed row from line number i (counted from 0 over the non-empty
    // lines). The line's cells are found as it is walked, up to the last column a field reads:
    // no list of cells is made.
    template <class T>
    static void ParseObject(T& row, const ColumnMap<T>& columns, std::string_view line, int i) {
        const char* at = line.data();
        const char* const end = at + line.size();
        int c = 0;
        for (const auto& [column, field] : columns) {
            for (; c < column; ++c) {
                const char* tab = NextTab(at, end);
                if (!tab) return;  // a shorter row leaves the rest unset
                at = tab + 1;
            }
            const char* tab = NextTab(at, end);
            const std::string_view cell(at, static_cast<size_t>((tab ? tab : end) - at));
            if (!cell.empty()) {
                try {
                    field->Store(row, cell);
                } catch (const CellFormatError& e) {
                    throw TableError(LogCellFailure(e.what(), i + 1, column + 1, field->name, field->typeName, cell));
                }
            }
            if (!tab) return;
            at = tab + 1;
            ++c;
        }
    }

private:
    template <class T>
    static std::vector<T> BuildRows(const std::vector<std::string_view>& lines, int headerLines) {
        const auto columns = MapColumns<T>(lines[headerLines - 1]);
        std::vector<T> rows;
        rows.reserve(lines.size() - headerLines);
        // Each row is built where it stays: no copy, move or destruction of a finished row.
        for (size_t i = headerLines; i < lines.size(); ++i)
            ParseObject<T>(rows.emplace_back(), columns, lines[i], static_cast<int>(i));
        return rows;
    }

    // The next tab from at on, or nullptr.
    static const char* NextTab(const char* at, const char* end) {
        return static_cast<const char*>(std::memchr(at, '\t', static_cast<size_t>(end - at)));
    }

    // Each writes its log line and returns it.
    static std::string LogParseFailure(std::string_view subject);
    static void LogEmptyContent();
    static void LogTooFewLines(std::string_view subject);
    static std::string LogCellFailure(std::string_view failure, int row, int column, const std::string& name,
                                      const std::string& typeName, std::string_view cell);
};

/*
 * Builds a grid of cell texts from a raw table and words the log lines for tables that cannot be
 * read. Missing text or too few lines are logged and give nothing, while a line with too many
 * cells is logged and thrown as TableError.
 */
#include "game/tables/TableParser.h"

#include <fmt/format.h>

#include "engine/log/Log.h"

namespace {
constexpr std::string_view kLineCountError = "表格文件行数错误：";
constexpr std::string_view kTooFewLines = "表格文件行数错误，【1】属性名称【2】变量名称【3-...】值：";
}  // namespace

std::optional<TableGrid> TableParser::ParseTableText(const std::string& name, std::optional<std::string_view> text) {
    if (!text) {
        eng::Log::Error("无法加载表格文件：" + name);
        return std::nullopt;
    }
    const auto lines = TableText::CutLines(*text);
    if (lines.size() <= 2) {
        LogTooFewLines(name);
        return std::nullopt;
    }
    std::vector<std::string_view> cells;
    TableText::SplitCells(lines[1], false, cells);
    TableGrid grid(static_cast<int>(cells.size()) + 1, static_cast<int>(lines.size()));
    for (size_t line = 1; line < lines.size(); ++line) {
        TableText::SplitCells(lines[line], false, cells);
        if (static_cast<int>(cells.size()) > grid.columns()) throw TableError(LogParseFailure(name));
        for (size_t k = 0; k < cells.size(); ++k)
            TableCell::CollapseQuotes(cells[k], grid.At(static_cast<int>(k), static_cast<int>(line - 1)));
    }
    return grid;
}

std::string TableParser::LogParseFailure(std::string_view subject) {
    std::string line = std::string(kLineCountError) + std::string(subject);
    eng::Log::Error(line);
    return line;
}

void TableParser::LogEmptyContent() { eng::Log::Error("数据为空"); }

void TableParser::LogTooFewLines(std::string_view subject) {
    eng::Log::Error(std::string(kTooFewLines) + std::string(subject));
}

// The second line is returned so that a caller can throw it with the text already logged.
std::string TableParser::LogCellFailure(std::string_view failure, int row, int column, const std::string& name,
                                        const std::string& typeName, std::string_view cell) {
    eng::Log::Error(failure);
    std::string line =
        fmt::format("ParseError: Row={} Column={} Name={} Want={} Get={}", row, column, name, typeName, cell);
    eng::Log::Error(line);
    return line;
}

#pragma once
#include <string_view>
#include <vector>

// Cutting table text into lines and cells. Views point into the text they were cut from.
class TableText {
public:
    // Lines end at every line feed and every carriage return; empty lines are dropped, so
    // Windows line ends and blank lines leave no trace.
    static std::vector<std::string_view> CutLines(std::string_view text);
    // Cells are separated by tabs. keepEmpty keeps the empty cells, so a data cell stays at the
    // position of its column name; without it they are dropped.
    static void SplitCells(std::string_view line, bool keepEmpty, std::vector<std::string_view>& out);
};

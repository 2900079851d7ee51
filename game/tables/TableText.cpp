/*
 * Cuts table text into lines and tab-separated cells without copying, so the source text must
 * outlive the returned views.
 */
#include "game/tables/TableText.h"

std::vector<std::string_view> TableText::CutLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        // Between the two characters of "\r\n" end equals start, so the empty piece is skipped.
        if (end > start) lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void TableText::SplitCells(std::string_view line, bool keepEmpty, std::vector<std::string_view>& out) {
    out.clear();
    size_t start = 0;
    while (true) {
        const size_t end = line.find('\t', start);
        const std::string_view cell =
            line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // With keepEmpty, "a\t\tb" gives three cells and an empty line gives one empty cell.
        if (keepEmpty || !cell.empty()) out.push_back(cell);
        if (end == std::string_view::npos) return;
        start = end + 1;
    }
}

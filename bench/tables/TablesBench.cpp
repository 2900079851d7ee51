// Parsing a 100,000-row sound table into rows, and how that compares with only cutting the
// same text into lines and cells (the part no parser can skip).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/tables/ModTableData.h"
#include "game/tables/TableParser.h"
#include "game/tables/TableText.h"

namespace {

constexpr int kRows = 100000;
constexpr int kRepeats = 7;

std::string MakeTable() {
    std::string text = "index\tmodName\tstateMod\tunlockType\r\n";
    for (int i = 1; i <= kRows; ++i)
        text += std::to_string(i) + "\tsound_loop_" + std::to_string(i % 97) + "\t" + std::to_string(i % 5) + "\t" +
                (i % 4 == 0 ? "1" : "0") + "\r\n";
    return text;
}

// Best of several runs, in seconds.
template <class F>
double Fastest(F&& run) {
    double best = 1e9;
    for (int i = 0; i < kRepeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        run();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

}  // namespace

int main() {
    const std::string text = MakeTable();
    size_t sink = 0;
    const double parse = Fastest([&] { sink += TableParser::ParseText<ModTableData>("bench", text).size(); });
    const double split = Fastest([&] {
        std::vector<std::string_view> cells;
        for (const auto line : TableText::CutLines(text)) {
            TableText::SplitCells(line, true, cells);
            sink += cells.size();
        }
    });
    if (sink == 0) return 1;
    std::printf("table_parse_rows_s: %.0f\n", kRows / parse);
    std::printf("table_parse_ratio_vs_split: %.3f\n", split / parse);
    return 0;
}

// Parsing a 100,000-row sound table into rows, and how that compares with only cutting the
// same text into lines and cells (the part no parser can skip); and the speed of reading a
// language table into its grid of texts.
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
constexpr int kTexts = 20000;
constexpr int kRepeats = 7;

std::string MakeTable() {
    std::string text = "index\tmodName\tstateMod\tunlockType\r\n";
    for (int i = 1; i <= kRows; ++i)
        text += std::to_string(i) + "\tsound_loop_" + std::to_string(i % 97) + "\t" + std::to_string(i % 5) + "\t" +
                (i % 4 == 0 ? "1" : "0") + "\r\n";
    return text;
}

// Keys and four languages, as the language table has them; a few texts quote a word.
std::string MakeLanguages() {
    std::string text =
        "Key\tEnglish\tFrench\tArabic\tChinese (Simplified)\nKey\tEnglish\tFrench\tArabic\tChineseSimplified\n";
    for (int i = 1; i <= kTexts; ++i) {
        const std::string n = std::to_string(i);
        text += "text_" + n + "\tDrag a sound onto performer " + n + "\tFaites glisser un son sur le musicien " + n +
                "\t\u0627\u0633\u062d\u0628 \u0635\u0648\u062a\u064b\u0627 " + n + "\t" +
                (i % 10 == 0 ? "\"\"\u4e50\u961f\"\" " : "\u628a\u58f0\u97f3\u62d6\u5230\u6f14\u594f\u8005 ") + n +
                "\n";
    }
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
    const std::string languages = MakeLanguages();
    const double grid = Fastest([&] { sink += TableParser::ParseTableText("bench", languages)->rows(); });
    if (sink == 0) return 1;
    std::printf("table_parse_rows_s: %.0f\n", kRows / parse);
    std::printf("table_parse_ratio_vs_split: %.3f\n", split / parse);
    std::printf("table_grid_mb_s: %.0f\n", static_cast<double>(languages.size()) / 1e6 / grid);
    return 0;
}

/*
 * Fills the beats column of a mod list from the mods' recipes while keeping line endings, blank
 * lines and cells already filled. Fill walks the text line by line, takes the first non-empty line
 * as the header to locate the columns, and looks up a recipe only for rows whose beats cell is
 * empty.
 */
#include "tools/content/RecipeBeats.h"

#include <charconv>
#include <vector>

#include "tools/gen/ModRecipe.h"

namespace {

// Empty cells are kept, also after a trailing tab, so column positions hold and JoinCells restores
// the same line.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    for (size_t tab = line.find('\t'); tab != std::string::npos; tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    cells.push_back(line.substr(start));
    return cells;
}

std::string JoinCells(const std::vector<std::string>& cells) {
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) line += (i ? "\t" : "") + cells[i];
    return line;
}

// Returns 0 for "nothing to fill in". Ids that are not numbers, not positive, or at or above
// kFirstCardId are turned away before any recipe is loaded.
int RecipeBeatsOf(const std::string& modIdCell, const std::filesystem::path& recipes) {
    int id = 0;
    const auto [end, error] = std::from_chars(modIdCell.data(), modIdCell.data() + modIdCell.size(), id);
    if (error != std::errc() || id <= 0 || id >= gen::DemoTables::kFirstCardId) return 0;
    gen::ModEntry mod;
    mod.modID = id;
    return gen::ModRecipe::Load(recipes / ("mod" + std::to_string(id) + ".json"), mod).music.beats;
}

}  // namespace

bool RecipeBeats::IsModList(const std::filesystem::path& tableFile) {
    const std::string name = tableFile.filename().string();
    return name == "modMain.txt" || name == "modMain_o.txt";
}

std::string RecipeBeats::Fill(const std::string& table, const std::filesystem::path& recipes) {
    std::string out;
    std::vector<std::string> header;
    // Without a modID column idColumn keeps this largest value, so the bounds test below fails and
    // the rows pass through unchanged.
    size_t idColumn = std::string::npos, beatsColumn = std::string::npos;
    size_t start = 0;
    while (start < table.size()) {
        const size_t newline = table.find('\n', start);
        const size_t next = newline == std::string::npos ? table.size() : newline + 1;
        std::string line = table.substr(start, (newline == std::string::npos ? table.size() : newline) - start);
        start = next;
        // The carriage return is taken off so that it does not stick to the last cell, and goes
        // back with the line ending.
        const bool crlf = !line.empty() && line.back() == '\r';
        if (crlf) line.pop_back();
        const std::string ending = newline == std::string::npos ? "" : crlf ? "\r\n" : "\n";
        if (line.empty()) {
            out += ending;
            continue;
        }
        std::vector<std::string> cells = SplitCells(line);
        if (header.empty()) {
            header = cells;
            for (size_t i = 0; i < header.size(); ++i) {
                if (header[i] == "modID") idColumn = i;
                if (header[i] == "beats") beatsColumn = i;
            }
            // The new column goes at the end: a header of modID and name puts beats at index 2.
            if (beatsColumn == std::string::npos) {
                beatsColumn = header.size();
                cells.push_back("beats");
            }
        } else if (idColumn < cells.size()) {
            // Short rows are padded first: "12", "Drum" grows to three cells, and a recipe with 16
            // beats fills the third.
            if (cells.size() <= beatsColumn) cells.resize(beatsColumn + 1);
            const int beats = cells[beatsColumn].empty() ? RecipeBeatsOf(cells[idColumn], recipes) : 0;
            if (beats > 0) cells[beatsColumn] = std::to_string(beats);
        }
        out += JoinCells(cells) + ending;
    }
    return out;
}

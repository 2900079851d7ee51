/*
 * Decrypts and parses the packaged tables and prints a count for each, then the two mod lists in
 * display order. PackagedTables turns a table name into text, and Report parses that text, prints
 * a line and remembers any failure. The mod lists are read first because their rows decide which
 * per-mod tables are read next. One bad table does not stop the run; it only turns the final exit
 * code into 1.
 */
#include "app/vormel-content/TablesCommand.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>

#include "app/cli/ArgReader.h"
#include "engine/settings/Settings.h"
#include "game/core/Consts.h"
#include "game/resources/Encryption.h"
#include "game/tables/ABTestTableData.h"
#include "game/tables/AdTableData.h"
#include "game/tables/ModListTable.h"
#include "game/tables/ModTableData.h"
#include "game/tables/TableParser.h"
#include "game/tables/TagTableData.h"

namespace {

constexpr const char* kUsage = "usage: vormel-content tables --streaming DIR [--config FILE]\n";

struct TablesOptions {
    std::filesystem::path streaming;
    std::filesystem::path config;
};

bool Parse(const std::vector<std::string>& args, TablesOptions& options) {
    cli::ArgReader in(args);
    while (in.Next()) {
        if (in.Is("--streaming")) in.Value(options.streaming);
        else if (in.Is("--config")) in.Value(options.config);
        else in.Unknown();
    }
    return in.ok() && !options.streaming.empty();
}

bool LoadSettings(const std::filesystem::path& config) {
    // With an error_code, a failed lookup yields an empty folder instead of an exception, and the
    // search for settings still runs.
    std::error_code ec;
    const auto exeDir = std::filesystem::canonical("/proc/self/exe", ec).parent_path();
    const auto file = eng::Settings::Find(config, {}, exeDir);
    return file && eng::Settings::Load(*file);
}

// Reads the packaged copies the way the game does: table group, hashed name, table key.
class PackagedTables {
public:
    // The folder is fixed once here; each table is then a single file directly inside it.
    explicit PackagedTables(std::filesystem::path streaming)
        : _folder(std::move(streaming) / Consts::RES_GROUP_CONFIG() / Consts::ResTables) {}

    // Gives nullopt only when the file cannot be opened. The name is hashed with its extension, so
    // "tagTable" is looked up as the hash of "tagTable.txt".
    std::optional<std::string> Text(const std::string& table) const {
        std::ifstream in(_folder / Consts::GetBase64Name(table + ".txt"), std::ios::binary);
        if (!in) return std::nullopt;
        // The stream buffer iterators copy every byte; formatted reading would skip bytes that
        // look like white space and spoil the encrypted data.
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        return Encryption::DecodeUtf8(Encryption::Decrypt(bytes, Consts::EncryptionKey()));
    }
    const std::filesystem::path& folder() const { return _folder; }

private:
    std::filesystem::path _folder;
};

// Handles each table on its own: an exception becomes a FAILED line and clears a flag that is
// never set again, so ok() covers all tables read so far.
class Report {
public:
    explicit Report(const PackagedTables& tables) : _tables(tables) {}

    // After a failure the list comes back empty, so callers can loop over the result without
    // checking it.
    template <class T>
    std::vector<T> Rows(const std::string& table) {
        try {
            auto rows = TableParser::ParseText<T>(table, _tables.Text(table));
            std::cout << table << ": " << rows.size() << (rows.size() == 1 ? " row\n" : " rows\n");
            return rows;
        } catch (const std::exception& e) {
            Fail(table, e.what());
            return {};
        }
    }

    void Entries(const std::string& table) {
        try {
            const auto grid = TableParser::ParseTableText(table, _tables.Text(table));
            if (!grid) return Fail(table, "missing or too short");
            int entries = 0;
            // Row 0 is skipped, and a row counts when its first cell is filled. With 4 rows and an
            // empty first cell in row 2, rows 1 and 3 give 2 entries.
            for (int r = 1; r < grid->rows(); ++r) entries += !grid->At(0, r).empty();
            // Two of the columns are not languages: a grid of 5 columns is reported as 3
            // languages.
            std::cout << table << ": " << entries << " entries in " << grid->columns() - 2 << " languages\n";
        } catch (const std::exception& e) {
            Fail(table, e.what());
        }
    }

    bool ok() const { return _ok; }

private:
    void Fail(const std::string& table, const std::string& why) {
        std::cout << table << ": FAILED (" << why << ")\n";
        _ok = false;
    }

    // Held by reference, so the tables object must outlive the report.
    const PackagedTables& _tables;
    bool _ok = true;
};

// What a new player sees: nothing entered yet, so the first featured mod leads.
void PrintDisplayOrder(const std::string& list, const std::vector<ModListTableData>& rows) {
    std::vector<ModListTable::Row> all;
    std::vector<ModListTable::Row> featured;
    for (const auto& row : rows) {
        all.push_back(std::make_shared<const ModListTableData>(row));
        // Shares the row just added instead of copying it, so both lists point at the same object.
        if (row.p1 != 0) featured.push_back(all.back());
    }
    ModListTable::SortByP1(featured);
    std::cout << list << " in display order:\n";
    int position = 1;
    for (const auto& row : ModListTable::DisplayOrder(all, featured, featured)) {
        std::cout << "  " << position++ << ". " << row->modID << " " << row->modName;
        // The same limit decides in RunTables which mods have a table of their own.
        if (row->modID > 10000) std::cout << " (cross-promotion)";
        if (row->p1 != 0) std::cout << " (featured, p1 " << row->p1 << ")";
        std::cout << "\n";
    }
}

}  // namespace

const char* const TablesUsage = kUsage;

int RunTables(const std::vector<std::string>& args) {
    TablesOptions options;
    if (!Parse(args, options)) {
        std::cerr << kUsage;
        return 2;
    }
    if (!LoadSettings(options.config)) {
        std::cerr << "vormel-content tables: no usable settings file (vormel.toml); see --config\n";
        return 1;
    }
    const PackagedTables tables(options.streaming);
    std::cout << "tables in " << tables.folder().string() << "\n";
    Report report(tables);
    const auto general = report.Rows<ModListTableData>("modMain");
    const auto organic = report.Rows<ModListTableData>("modMain_o");
    // A set, because a mod may be in both lists. Mod 3 in both and 10001 in one leaves only 3, so
    // modTable_3 is read once and no table is sought for 10001.
    std::set<int> mods;
    for (const auto* list : {&general, &organic})
        for (const auto& row : *list)
            if (row.modID <= 10000) mods.insert(row.modID);
    for (int id : mods) report.Rows<ModTableData>("modTable_" + std::to_string(id));
    report.Rows<TagTableData>("tagTable");
    report.Rows<ABTestTableData>("abtest_table");
    report.Rows<AdTableData>("xpromotion");
    report.Entries("Languages");
    // A list that failed to parse is empty here and prints only its heading.
    PrintDisplayOrder("modMain", general);
    PrintDisplayOrder("modMain_o", organic);
    return report.ok() ? 0 : 1;
}

/*
 * Collects the mod ids found in sound table and recipe file names, then compares them with the
 * modID column of each mod list. Only file names are looked at on the mod side, so an empty or
 * broken recipe still counts as begun.
 */
#include "tools/content/ModListCheck.h"

#include <fmt/format.h>

#include <map>
#include <regex>
#include <set>

#include "tools/gen/TsvTable.h"

namespace fs = std::filesystem;

namespace {

const char* const kLists[] = {"modMain.txt", "modMain_o.txt"};

// Mod id to the file that says the mod exists, sound tables before recipes.
std::map<int, std::string> BegunMods(const fs::path& src) {
    std::map<int, std::string> mods;
    // At most nine digits are accepted, which keeps std::stoi within the range of int.
    const std::pair<fs::path, std::regex> sources[] = {{"tables", std::regex(R"(modTable_(\d{1,9})\.txt)")},
                                                       {"mods", std::regex(R"(mod(\d{1,9})\.json)")}};
    for (const auto& [folder, pattern] : sources) {
        // With the error code a missing folder simply yields no entries instead of throwing.
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(src / folder, ec)) {
            const std::string name = entry.path().filename().string();
            std::smatch id;
            // The first source wins: mod 12 with both files is reported with its modTable_12.txt.
            if (std::regex_match(name, id, pattern)) mods.try_emplace(std::stoi(id[1]), (folder / name).string());
        }
    }
    return mods;
}

std::set<int> ListedIds(const fs::path& file) {
    const gen::TsvTable table = gen::TsvTable::Load(file, "modID");
    std::set<int> ids;
    for (size_t row = 0; row < table.rowCount(); ++row) ids.insert(table.Int(row, "modID"));
    return ids;
}

}  // namespace

std::vector<std::string> ModListCheck::Warnings(const fs::path& src) {
    const auto mods = BegunMods(src);
    std::vector<std::string> warnings;
    for (const char* list : kLists) {
        const fs::path file = src / "tables" / list;
        if (!fs::exists(file)) continue;
        std::set<int> listed;
        try {
            listed = ListedIds(file);
        } catch (const std::exception& e) {
            // One unreadable list costs one line, and the other list is still checked.
            warnings.push_back(fmt::format("the mod list cannot be checked: {0}", e.what()));
            continue;
        }
        for (const auto& [id, source] : mods)
            if (!listed.contains(id))
                warnings.push_back(
                    fmt::format("mod {0} has {1} but no row in the mod list tables/{2}", id, source, list));
    }
    return warnings;
}

/*
 * Loads the demo tables into lists of playable mods, card covers and promotion icons. Load reads
 * the mod lists first, sorts them by id, and then reads a sound table for each mod found.
 * Duplicates are dropped throughout and the first occurrence wins, so the order in which files are
 * read matters.
 */
#include "tools/gen/DemoTables.h"

#include <algorithm>
#include <stdexcept>

#include "tools/gen/TsvTable.h"

namespace gen {
namespace {

void AddOnce(std::vector<std::string>& list, const std::string& name) {
    if (!name.empty() && std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

}  // namespace

DemoTables DemoTables::Load(const std::filesystem::path& folder) {
    DemoTables tables;
    tables.ReadModList(folder / "modMain.txt");
    // The error code makes a failed existence check count as an absent optional table instead of
    // throwing.
    std::error_code ec;
    if (std::filesystem::exists(folder / "modMain_o.txt", ec)) tables.ReadModList(folder / "modMain_o.txt");
    // Callers get the mods by ascending id, so a pair's lower id is handled before its alternate.
    std::sort(tables._mods.begin(), tables._mods.end(),
              [](const ModEntry& a, const ModEntry& b) { return a.modID < b.modID; });
    for (ModEntry& mod : tables._mods) tables.ReadSounds(folder, mod);
    if (std::filesystem::exists(folder / "xpromotion.txt", ec)) tables.ReadPromotions(folder / "xpromotion.txt");
    return tables;
}

// A linear search, which also works while the list is still unsorted during loading. The pointer
// refers into the list, so it must not outlive the tables.
const ModEntry* DemoTables::Find(int modID) const {
    for (const ModEntry& m : _mods)
        if (m.modID == modID) return &m;
    return nullptr;
}

void DemoTables::ReadModList(const std::filesystem::path& file) {
    const TsvTable t = TsvTable::Load(file, "modID");
    for (size_t r = 0; r < t.rowCount(); ++r) {
        ModEntry m;
        m.modID = t.Int(r, "modID");
        m.modCover = t.Text(r, "modCover");
        m.loopTime = t.Float(r, "loopTime");
        m.mod2ID = t.Int(r, "mod2ID");
        m.defaultType = t.Int(r, "defaultType");
        // Rows with id 0 are skipped before the loopTime check, and card rows leave before it too,
        // so neither needs a loop length.
        if (m.modID == 0) continue;
        if (m.modID >= kFirstCardId) {
            AddOnce(_cardCovers, m.modCover);
            continue;
        }
        if (m.loopTime <= 0)
            throw std::runtime_error(file.string() + ": mod " + std::to_string(m.modID) + " needs a loopTime above 0");
        // A row in modMain_o.txt cannot override a mod that modMain.txt already defined.
        if (!Find(m.modID)) _mods.push_back(std::move(m));
    }
}

void DemoTables::ReadSounds(const std::filesystem::path& folder, ModEntry& mod) {
    const auto file = folder / ("modTable_" + std::to_string(mod.modID) + ".txt");
    const TsvTable t = TsvTable::Load(file, "index");
    for (size_t r = 0; r < t.rowCount(); ++r) {
        SoundEntry s{t.Int(r, "index"), t.Text(r, "modName")};
        // Unnamed rows are skipped, and a repeated name keeps the index of its first row.
        if (s.name.empty()) continue;
        const bool known =
            std::any_of(mod.sounds.begin(), mod.sounds.end(), [&](const SoundEntry& e) { return e.name == s.name; });
        if (!known) mod.sounds.push_back(std::move(s));
    }
}

void DemoTables::ReadPromotions(const std::filesystem::path& file) {
    const TsvTable t = TsvTable::Load(file, "Id");
    for (size_t r = 0; r < t.rowCount(); ++r) {
        AddOnce(_promotionIcons, t.Text(r, "AppIcon"));
        AddOnce(_promotionIcons, t.Text(r, "AdIcon"));
    }
}

}  // namespace gen

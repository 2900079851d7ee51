#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace gen {

struct SoundEntry {
    int index = 0;
    std::string name;
};

struct ModEntry {
    int modID = 0;
    std::string modCover;
    float loopTime = 0;
    int mod2ID = 0;
    int defaultType = 0;
    std::vector<SoundEntry> sounds;  // in sound-table order

    // A mod and its alternate share the icon atlas of the smaller id.
    int AtlasNumber() const { return mod2ID != 0 && mod2ID < modID ? mod2ID : modID; }
    // The larger id of a pair is the alternate look.
    bool IsAlternate() const { return mod2ID != 0 && modID > mod2ID; }
};

// What the demo tables say about mods and sounds: the one source of ids and names for the art
// and the loops. Reads modMain (and modMain_o when present), each mod's sound table, and the
// cross-promotion table when present.
class DemoTables {
public:
    static constexpr int kFirstCardId = 10001;  // larger ids are cross-promotion cards

    // Throws std::runtime_error naming the file on a missing or malformed table.
    static DemoTables Load(const std::filesystem::path& tablesFolder);

    const std::vector<ModEntry>& mods() const { return _mods; }  // playable, by id
    const ModEntry* Find(int modID) const;
    const std::vector<std::string>& cardCovers() const { return _cardCovers; }
    const std::vector<std::string>& promotionIcons() const { return _promotionIcons; }

private:
    void ReadModList(const std::filesystem::path& file);
    void ReadSounds(const std::filesystem::path& folder, ModEntry& mod);
    void ReadPromotions(const std::filesystem::path& file);

    std::vector<ModEntry> _mods;
    std::vector<std::string> _cardCovers;
    std::vector<std::string> _promotionIcons;
};

}  // namespace gen

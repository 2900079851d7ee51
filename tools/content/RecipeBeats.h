#pragma once
#include <filesystem>
#include <string>

// Carries each mod's beats per loop to the game in its mod lists (modMain, modMain_o): a "beats"
// column the table leaves out, or a cell it leaves empty, gets the count of the mod's recipe
// (mods/mod<modID>.json), or the generator's own count when the mod has no recipe. A count the
// table gives is kept; cross-promotion cards get none.
class RecipeBeats {
public:
    static bool IsModList(const std::filesystem::path& tableFile);
    // Throws std::runtime_error naming the recipe when one is malformed.
    static std::string Fill(const std::string& table, const std::filesystem::path& recipes);
};

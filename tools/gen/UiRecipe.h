#pragma once
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tools/gen/UiPainter.h"

namespace gen {

// One interface atlas of content/ui/atlases.json: its address, whether it is served remotely,
// which covers it carries ("mods": the playable mods, "cards": the cross-promotion cards),
// whether it carries the promoted apps' icons, and its glyph sprites.
struct UiAtlasRecipe {
    std::string address;
    bool remote = false;
    std::string covers;
    bool promotionIcons = false;
    std::vector<std::pair<std::string, UiSprite>> sprites;
};

class UiRecipe {
public:
    // Empty when the file does not exist; throws std::runtime_error naming it when malformed.
    static std::vector<UiAtlasRecipe> Load(const std::filesystem::path& file);
};

}  // namespace gen

#pragma once
#include <memory>
#include <string>

#include "engine/gfx/SpriteAtlas.h"

namespace eng {

// Synchronous loads from the built-in resources folder (Paths::resourcesPath()).
class Resources {
public:
    // "Atlas/common" reads Atlas/common.atlas.json and the PNG it names. Null when there is no
    // such atlas; a broken one is logged and gives null as well.
    static std::shared_ptr<SpriteAtlas> LoadSpriteAtlas(const std::string& name);
};

}  // namespace eng

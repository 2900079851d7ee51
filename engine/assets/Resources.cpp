#include "engine/assets/Resources.h"

#include "engine/assets/AtlasFile.h"
#include "engine/files/Paths.h"
#include "engine/files/SafePath.h"
#include "engine/log/Log.h"

namespace eng {

std::shared_ptr<SpriteAtlas> Resources::LoadSpriteAtlas(const std::string& name) {
    const auto table = SafePath::Resolve(Paths::resourcesPath(), name + ".atlas.json");
    if (!table) {
        Log::Error("Resources: atlas name \"" + name + "\" is not allowed");
        return nullptr;
    }
    // Callers ask again for what is missing, so a missing atlas is not worth a log line each time.
    std::error_code ec;
    if (!std::filesystem::exists(*table, ec)) return nullptr;
    std::string error;
    auto atlas = AtlasFile::Load(*table, &error);
    if (!atlas) Log::Error("Resources: " + error);
    return atlas;
}

}  // namespace eng

#pragma once
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/gfx/SpriteAtlas.h"

namespace eng {

// Reads an atlas table (format in SpriteAtlas.h) and the PNG it names. The image name is
// resolved next to the table and may not leave the table's folder.
class AtlasFile {
public:
    // The atlas is named after the table file without ".atlas.json" ("mainLayer.atlas.json" -> "mainLayer").
    // Null on failure, with the reason in *error.
    static std::shared_ptr<SpriteAtlas> Load(const std::filesystem::path& tableFile, std::string* error);
    // The table's "image" member as written, so a remote atlas can fetch its PNG; nullopt when
    // the table cannot be read or names no image.
    static std::optional<std::string> ImageName(const std::filesystem::path& tableFile);
};

}  // namespace eng

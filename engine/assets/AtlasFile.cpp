/*
 * Loads a sprite atlas by reading its table as text and letting SpriteAtlas::Parse ask for the
 * image through a callback. Failures travel back as text in a local reason, and Load puts the
 * table's path in front. ImageName reads the same table on its own and needs no image on disk.
 */
#include "engine/assets/AtlasFile.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/files/SafePath.h"
#include "engine/image/ImageCodec.h"

namespace eng {

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string AtlasName(const std::filesystem::path& tableFile) {
    std::string name = tableFile.filename().string();
    // The order of the suffixes matters: "main.atlas.json" loses ".json", then ".atlas", and ends
    // as "main". The size check keeps a file named just ".json" from getting an empty name.
    for (const std::string suffix : {".json", ".atlas"})
        if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    return name;
}

}  // namespace

std::shared_ptr<SpriteAtlas> AtlasFile::Load(const std::filesystem::path& tableFile, std::string* error) {
    const auto text = ReadText(tableFile);
    if (!text) {
        if (error) *error = tableFile.string() + ": cannot be read";
        return nullptr;
    }
    const auto folder = tableFile.parent_path();
    auto loadImage = [&](const std::string& imageName, std::string* imageError) -> std::shared_ptr<const Image> {
        // A refused name returns before the decoder sees any path.
        const auto image = SafePath::Resolve(folder, imageName);
        if (!image) {
            *imageError = "image name \"" + imageName + "\" is not allowed";
            return nullptr;
        }
        return ImageCodec::DecodeFile(*image, imageError);
    };
    std::string reason;
    auto atlas = SpriteAtlas::Parse(*text, AtlasName(tableFile), loadImage, &reason);
    if (!atlas && error) *error = tableFile.string() + ": " + reason;
    return atlas;
}

std::optional<std::string> AtlasFile::ImageName(const std::filesystem::path& tableFile) {
    const auto text = ReadText(tableFile);
    if (!text) return std::nullopt;
    // With exceptions off, broken JSON gives a discarded value, which the object check below turns
    // away.
    const auto table = nlohmann::json::parse(*text, nullptr, false);
    if (!table.is_object()) return std::nullopt;
    const auto image = table.find("image");
    if (image == table.end() || !image->is_string()) return std::nullopt;
    return image->get<std::string>();
}

}  // namespace eng

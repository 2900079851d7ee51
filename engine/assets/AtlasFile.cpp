#include "engine/assets/AtlasFile.h"

#include <fstream>
#include <sstream>

#include "engine/files/SafePath.h"
#include "engine/platform/sdl_image/ImageCodec.h"

namespace eng {

namespace {

std::string AtlasName(const std::filesystem::path& tableFile) {
    std::string name = tableFile.filename().string();
    for (const std::string suffix : {".json", ".atlas"})
        if (name.size() > suffix.size() && name.ends_with(suffix)) name.resize(name.size() - suffix.size());
    return name;
}

}  // namespace

std::shared_ptr<SpriteAtlas> AtlasFile::Load(const std::filesystem::path& tableFile, std::string* error) {
    std::ifstream in(tableFile, std::ios::binary);
    if (!in) {
        if (error) *error = tableFile.string() + ": cannot be read";
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    const auto folder = tableFile.parent_path();
    auto loadImage = [&](const std::string& imageName, std::string* imageError) -> std::shared_ptr<const Image> {
        const auto image = SafePath::Resolve(folder, imageName);
        if (!image) {
            *imageError = "image name \"" + imageName + "\" is not allowed";
            return nullptr;
        }
        return ImageCodec::DecodeFile(*image, imageError);
    };
    std::string reason;
    auto atlas = SpriteAtlas::Parse(text.str(), AtlasName(tableFile), loadImage, &reason);
    if (!atlas && error) *error = tableFile.string() + ": " + reason;
    return atlas;
}

}  // namespace eng

#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/gfx/Image.h"
#include "engine/gfx/Sprite.h"

namespace eng {

// Named sprites cut from one texture. An atlas is a PNG plus a JSON table:
//   { "image": "mainLayer.png",
//     "sprites": { "cover_1": { "x": 0, "y": 0, "w": 256, "h": 256 },
//                  "panel":   { "x": 256, "y": 0, "w": 64, "h": 64, "pivot": [0.5, 0.5], "border": [8, 8, 8, 8] } } }
// x and y are measured from the top-left corner of the PNG; pivot is normalised with y up
// (default [0.5, 0.5]); border is [left, bottom, right, top] in pixels (default none).
class SpriteAtlas {
public:
    // Turns the table's "image" name into the decoded texture; returns null (with *error set)
    // when it cannot. The loader decides where the name may point.
    using ImageLoader = std::function<std::shared_ptr<const Image>(const std::string& imageName, std::string* error)>;

    // Null on a malformed table, a missing image or a sprite outside the image, with the reason in *error
    // (or in the log when error is null).
    static std::shared_ptr<SpriteAtlas> Parse(const std::string& jsonText, std::string name,
                                              const ImageLoader& loadImage, std::string* error = nullptr);

    SpriteAtlas(std::string name, std::shared_ptr<const Image> texture);

    // Replaces a sprite of the same name.
    // Throws std::invalid_argument for a null sprite.
    void Add(std::shared_ptr<Sprite> sprite);
    // Null when the atlas has no sprite of that name.
    std::shared_ptr<Sprite> GetSprite(const std::string& name) const;
    // Sorted by name.
    std::vector<std::string> spriteNames() const;
    size_t spriteCount() const { return _sprites.size(); }

    const std::string& name() const { return _name; }
    const std::shared_ptr<const Image>& texture() const { return _texture; }

private:
    std::string _name;
    std::shared_ptr<const Image> _texture;
    std::map<std::string, std::shared_ptr<Sprite>> _sprites;
};

}  // namespace eng

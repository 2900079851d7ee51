/*
 * Turns a JSON table and one decoded texture into a set of named sprites. Parse hands the work to
 * Build, which checks the table's outline, asks the loader for the texture and passes each entry
 * through ReadSprite to Add. Bad data is reported by throwing TableError, and Parse turns that, or
 * an exception of the JSON library, into a null result with a reason. One bad sprite therefore
 * fails the whole atlas.
 */
#include "engine/gfx/SpriteAtlas.h"

#include <limits>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/log/Log.h"

namespace eng {

namespace {

using nlohmann::json;

// Malformed tables are reported by throwing this inside Parse only.
struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

int ReadInt(const json& sprite, const char* key, const std::string& where) {
    const auto it = sprite.find(key);
    // A value written as 2.0 is refused too, since the JSON library stores it as a float.
    if (it == sprite.end() || !it->is_number_integer())
        throw TableError(where + ": \"" + key + "\" must be a whole number");
    // Read as 64 bits so that the range is checked before narrowing: 3000000000 is refused instead
    // of wrapping to a negative int.
    const auto value = it->get<int64_t>();
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw TableError(where + ": \"" + key + "\" is out of range");
    return static_cast<int>(value);
}

Vec2 ReadPivot(const json& sprite, const std::string& where) {
    const auto it = sprite.find("pivot");
    if (it == sprite.end()) return {0.5f, 0.5f};
    // Whole numbers pass as well, so [0, 1] is accepted; the values are not held to the range 0 to
    // 1.
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number())
        throw TableError(where + ": \"pivot\" must be [x, y]");
    return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

SpriteBorder ReadBorder(const json& sprite, const std::string& where) {
    const auto it = sprite.find("border");
    if (it == sprite.end()) return {};
    if (!it->is_array() || it->size() != 4) throw TableError(where + ": \"border\" must be [left, bottom, right, top]");
    int edges[4];
    for (size_t i = 0; i < 4; ++i) {
        if (!(*it)[i].is_number_integer()) throw TableError(where + ": \"border\" must hold whole numbers");
        const auto value = (*it)[i].get<int64_t>();
        // Checks each edge by itself; whether opposite edges fit together in the rectangle is left
        // to the Sprite constructor.
        if (value < 0 || value > std::numeric_limits<int>::max())
            throw TableError(where + ": \"border\" is out of range");
        edges[i] = static_cast<int>(value);
    }
    return {edges[0], edges[1], edges[2], edges[3]};
}

std::shared_ptr<Sprite> ReadSprite(const std::string& name, const json& sprite,
                                   const std::shared_ptr<const Image>& texture, const std::string& source) {
    const std::string where = source + ": sprite " + name;
    if (!sprite.is_object()) throw TableError(where + " must be an object");
    const PixelRect rect{ReadInt(sprite, "x", where), ReadInt(sprite, "y", where), ReadInt(sprite, "w", where),
                         ReadInt(sprite, "h", where)};
    try {
        return std::make_shared<Sprite>(name, texture, rect, ReadPivot(sprite, where), ReadBorder(sprite, where));
    } catch (const std::invalid_argument& e) {
        // The Sprite constructor's message already names the sprite, so only the source goes in
        // front. A TableError from ReadPivot or ReadBorder is no invalid_argument and passes
        // through unchanged.
        throw TableError(source + ": " + e.what());
    }
}

std::shared_ptr<SpriteAtlas> Build(const std::string& jsonText, std::string name,
                                   const SpriteAtlas::ImageLoader& loadImage) {
    const json table = json::parse(jsonText);
    if (!table.is_object()) throw TableError(name + ": an atlas table must be an object");
    const auto image = table.find("image");
    if (image == table.end() || !image->is_string()) throw TableError(name + ": \"image\" must name the texture");
    const auto sprites = table.find("sprites");
    if (sprites == table.end() || !sprites->is_object()) throw TableError(name + ": \"sprites\" must be an object");
    std::string imageError;
    // Loaded only once "image" and "sprites" have the right types, so a table without them costs
    // no image decoding.
    std::shared_ptr<const Image> texture = loadImage(image->get<std::string>(), &imageError);
    if (!texture) throw TableError(name + ": " + imageError);
    auto atlas = std::make_shared<SpriteAtlas>(std::move(name), texture);
    // name was moved into the atlas above, hence atlas->name(). If an entry throws, the
    // half-filled atlas is released on the way out.
    for (const auto& [spriteName, sprite] : sprites->items())
        atlas->Add(ReadSprite(spriteName, sprite, texture, atlas->name()));
    return atlas;
}

}  // namespace

std::shared_ptr<SpriteAtlas> SpriteAtlas::Parse(const std::string& jsonText, std::string name,
                                                const ImageLoader& loadImage, std::string* error) {
    // Kept for the handler below, because name is moved into Build.
    const std::string source = name;
    std::string reason;
    try {
        return Build(jsonText, std::move(name), loadImage);
    } catch (const TableError& e) {
        reason = e.what();
    } catch (const json::exception& e) {
        reason = source + ": not a valid atlas table: " + e.what();
    }
    if (error) *error = reason;
    else Log::Error(reason);
    return nullptr;
}

SpriteAtlas::SpriteAtlas(std::string name, std::shared_ptr<const Image> texture)
    : _name(std::move(name)), _texture(std::move(texture)) {}

void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
    if (!sprite) throw std::invalid_argument("atlas " + _name + ": cannot add an empty sprite");
    // The key is a copy, taken before the pointer moves into the map.
    const std::string key = sprite->name();
    _sprites[key] = std::move(sprite);
}

// The returned pointer shares ownership, so a sprite stays alive for its holder even after Add
// replaces it or the atlas is gone.
std::shared_ptr<Sprite> SpriteAtlas::GetSprite(const std::string& name) const {
    const auto it = _sprites.find(name);
    return it == _sprites.end() ? nullptr : it->second;
}

std::vector<std::string> SpriteAtlas::spriteNames() const {
    std::vector<std::string> names;
    names.reserve(_sprites.size());
    for (const auto& [name, sprite] : _sprites) names.push_back(name);
    return names;
}

}  // namespace eng

/*
 * Finds sprites by name through one resolver shared by all images, and reads the "atlas#name" form
 * from templates. Reading stores only the two names; sprite() does the lookup at first use and
 * keeps the result, while SetSprite puts in a sprite from code.
 */
#include "engine/ui/Image.h"

namespace eng {
namespace ui {
namespace {

Image::Resolver& TheResolver() {
    // Built on first use, so it can be installed even during static initialization.
    static Image::Resolver resolver;
    return resolver;
}

std::shared_ptr<Sprite> Lookup(const std::string& atlas, const std::string& name) {
    const auto& resolver = TheResolver();
    if (!resolver || atlas.empty() || name.empty()) return nullptr;
    return resolver(atlas, name);
}

}  // namespace

void Image::SetSpriteResolver(Resolver resolver) { TheResolver() = std::move(resolver); }

std::shared_ptr<Sprite> Image::sprite() {
    // A failed lookup stores null, so the next call tries again.
    if (!spriteRef.sprite) spriteRef.sprite = Lookup(spriteRef.atlas, spriteRef.name);
    return spriteRef.sprite;
}

void Image::SetSprite(std::shared_ptr<Sprite> sprite) {
    spriteRef.atlas.clear();
    spriteRef.name = sprite ? sprite->name() : std::string();
    spriteRef.sprite = std::move(sprite);
}

void Image::ShowFrame(const std::string& spriteName) {
    // Sprite tracks call this every frame; only a change of frame costs a lookup.
    if (spriteName == spriteRef.name && spriteRef.sprite) return;
    if (auto next = Lookup(spriteRef.atlas, spriteName)) {
        spriteRef.name = spriteName;
        spriteRef.sprite = std::move(next);
    }
}

void Image::SetNativeSize() {
    if (auto s = sprite()) rectTransform().sizeDelta = s->size();
}

}  // namespace ui

void FieldCodec<ui::SpriteRef>::Read(const nlohmann::json& j, ui::SpriteRef& out, ReadContext& ctx,
                                     const std::string& field) {
    out = {};
    if (j.is_null()) return;
    if (!j.is_string()) ctx.Fail(field, "expected a sprite \"atlas#name\"");
    const std::string text = j.get<std::string>();
    if (text.empty()) return;
    // The last '#' splits the text: "a#b#c" gives atlas "a#b" and name "c". Both parts must be
    // non-empty.
    const size_t hash = text.rfind('#');
    if (hash == std::string::npos || hash == 0 || hash + 1 == text.size())
        ctx.Fail(field, "expected a sprite \"atlas#name\", got '" + text + "'");
    out.atlas = text.substr(0, hash);
    out.name = text.substr(hash + 1);
}

}  // namespace eng

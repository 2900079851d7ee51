/*
 * Checks a sprite's texture, rectangle and border in the constructor, so a sprite that exists has
 * passed all three tests.
 */
#include "engine/gfx/Sprite.h"

#include <stdexcept>

namespace eng {

namespace {

bool Inside(const PixelRect& r, const Image& texture) {
    // Compared as differences so huge values from a table cannot overflow.
    return r.x >= 0 && r.y >= 0 && r.width > 0 && r.height > 0 && r.x <= texture.width() - r.width &&
           r.y <= texture.height() - r.height;
}

// Opposite borders may meet but not cross: in a width of 64, a right edge of 24 leaves room for a
// left edge of up to 40.
bool Fits(const SpriteBorder& b, const PixelRect& r) {
    return b.left >= 0 && b.bottom >= 0 && b.right >= 0 && b.top >= 0 && b.left <= r.width - b.right &&
           b.bottom <= r.height - b.top;
}

}  // namespace

Sprite::Sprite(std::string name, std::shared_ptr<const Image> texture, PixelRect rect, Vec2 pivot, SpriteBorder border)
    : _name(std::move(name)), _texture(std::move(texture)), _rect(rect), _pivot(pivot), _border(border) {
    // Must come first, because the next check dereferences the texture.
    if (!_texture) throw std::invalid_argument("sprite " + _name + " has no texture");
    if (!Inside(_rect, *_texture)) throw std::invalid_argument("sprite " + _name + " lies outside its texture");
    if (!Fits(_border, _rect)) throw std::invalid_argument("sprite " + _name + " has a border larger than itself");
}

}  // namespace eng

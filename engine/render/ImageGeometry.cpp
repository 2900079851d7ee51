/*
 * Turns an image, its sprite and a screen rectangle into textured geometry, keeping nothing
 * between calls. Quads answers for simple, sliced and straight fills, RadialFill for radial ones,
 * and each returns an empty list for the other's kind, so a caller can try one and then the other.
 * Both first fit the rectangle to the sprite's shape where the image asks for it, then take the
 * same source rectangle. Quads keep that source in texture pixels, while radial vertices carry it
 * divided by the texture size.
 */
#include "engine/render/ImageGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace eng {
namespace {

using UiImage = ui::Image;

TextureRect SourceOf(const Sprite* sprite) {
    if (!sprite) return {0, 0, 1, 1};
    const PixelRect& r = sprite->rect();
    return {float(r.x), float(r.y), float(r.width), float(r.height)};
}

// Must agree with SourceOf: without a sprite both use a 1 x 1 texture, so the radial coordinates
// run from 0 to 1.
Vec2 TextureSize(const Sprite* sprite) {
    if (!sprite) return {1, 1};
    return {float(sprite->texture()->width()), float(sprite->texture()->height())};
}

// Sliced images keep the full rectangle even with preserveAspect set.
Rect Placed(const UiImage& image, const Sprite* sprite, Rect rect) {
    if (!image.preserveAspect || !sprite || image.type == UiImage::Type::Sliced) return rect;
    return ImageGeometry::FitAspect(rect, sprite->size(), image.rectTransform().pivot);
}

// Cuts both rectangles at four positions per axis and pairs the cells. With a width of 100 at x 0,
// borders of 10 and 20 and unitPixels 2, the screen cuts are 0, 20, 60 and 100; a source 64 wide
// is cut at 0, 10, 44 and 64, as its borders are not scaled.
std::vector<ImagePiece> Sliced(Rect rect, TextureRect src, const SpriteBorder& border, float unitPixels) {
    float l = border.left * unitPixels, r = border.right * unitPixels;
    float b = border.bottom * unitPixels, t = border.top * unitPixels;
    // Borders wider than the rectangle shrink together, as the corners would otherwise overlap.
    if (l + r > rect.width && l + r > 0) {
        // Borders of 30 and 60 in a width of 45 give k = 0.5, so they become 15 and 30 and the
        // middle column vanishes.
        const float k = rect.width / (l + r);
        l *= k;
        r *= k;
    }
    if (b + t > rect.height && b + t > 0) {
        const float k = rect.height / (b + t);
        b *= k;
        t *= k;
    }
    const std::array<float, 4> xs{rect.x, rect.x + l, rect.x + rect.width - r, rect.x + rect.width};
    const std::array<float, 4> ys{rect.y, rect.y + b, rect.y + rect.height - t, rect.y + rect.height};
    const std::array<float, 4> us{src.x, src.x + border.left, src.x + src.width - border.right, src.x + src.width};
    // Texture rows run downward, screen rows upward.
    const std::array<float, 4> vs{src.y + src.height, src.y + src.height - border.bottom, src.y + border.top, src.y};
    std::vector<ImagePiece> pieces;
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i) {
            const Rect dest{xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]};
            // Row j counts from the bottom and vs falls as j grows, so vs[j + 1] is the upper edge
            // of the source row. Cells without area on either side are dropped below.
            const TextureRect source{us[i], vs[j + 1], us[i + 1] - us[i], vs[j] - vs[j + 1]};
            if (dest.width > 0 && dest.height > 0 && source.width > 0 && source.height > 0)
                pieces.push_back({dest, source});
        }
    return pieces;
}

// Cuts the same share from screen and source, so the image is uncovered and not squeezed. A
// horizontal fill of 0.25 from origin 1 over a width of 200 moves x by 150 and leaves 50. An
// origin other than 1 counts as the left or bottom side.
ImagePiece FilledLinear(Rect rect, TextureRect src, UiImage::FillMethod method, int origin, float amount) {
    const float cut = 1 - amount;
    if (method == UiImage::FillMethod::Horizontal) {
        if (origin == 1) {
            rect.x += rect.width * cut;
            src.x += src.width * cut;
        }
        rect.width *= amount;
        src.width *= amount;
    } else {
        // Screen y grows upward and source y downward, so just one of the two starts moves: the
        // screen's to keep the top, the source's to keep the bottom.
        if (origin == 1) {
            rect.y += rect.height * cut;  // the top stays
        } else {
            src.y += src.height * cut;  // the bottom stays
        }
        rect.height *= amount;
        src.height *= amount;
    }
    return {rect, src};
}

// Where a ray from the centre at angle meets the square [-1, 1]^2.
Vec2 OnSquare(float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float x = std::cos(r), y = std::sin(r);
    // The larger of the two is never zero, and dividing by it puts the point on an edge: 45
    // degrees gives (1, 1), 30 degrees about (1, 0.58).
    const float m = std::max(std::fabs(x), std::fabs(y));
    return {x / m, y / m};
}

// The outline of the filled sector in the square, in sweep order.
std::vector<Vec2> SectorOutline(int origin, bool clockwise, float amount) {
    // Origin 2, clockwise, amount 0.5: the start is 90 and the sweep 180, corners lie at offsets
    // 45 and 135, and the outline is (0, 1), (1, 1), (1, -1), (0, -1), the right half.
    static constexpr std::array<float, 4> kStart{-90, 0, 90, 180};  // bottom, right, top, left
    const float start = kStart[static_cast<size_t>(std::clamp(origin, 0, 3))];
    const float dir = clockwise ? -1.0f : 1.0f;
    const float sweep = 360 * amount;
    std::vector<float> offsets;
    for (float corner : {45.0f, 135.0f, 225.0f, 315.0f}) {
        // The difference can fall to -405, so two full turns are added to keep fmod from returning
        // a negative offset.
        const float offset = std::fmod((corner - start) * dir + 720.0f, 360.0f);
        // A corner exactly at the end of the sweep is left out, as the end point added below
        // already covers it.
        if (offset > 0 && offset < sweep) offsets.push_back(offset);
    }
    // Clockwise sweeps meet the corners in another order than the list above.
    std::sort(offsets.begin(), offsets.end());
    std::vector<Vec2> outline{OnSquare(start)};
    for (float offset : offsets) outline.push_back(OnSquare(start + dir * offset));
    outline.push_back(OnSquare(start + dir * sweep));
    return outline;
}

}  // namespace

// A square sprite in a 200 x 100 rectangle with pivot 0.5 becomes 100 wide and moves right by 50.
// Sizes of zero or less return the rectangle unchanged, which also keeps the divisions defined.
Rect ImageGeometry::FitAspect(Rect rect, Vec2 spriteSize, Vec2 pivot) {
    if (spriteSize.x <= 0 || spriteSize.y <= 0 || rect.width <= 0 || rect.height <= 0) return rect;
    const float spriteAspect = spriteSize.x / spriteSize.y;
    if (rect.width / rect.height > spriteAspect) {
        const float w = rect.height * spriteAspect;
        rect.x += (rect.width - w) * pivot.x;
        rect.width = w;
    } else {
        const float h = rect.width / spriteAspect;
        rect.y += (rect.height - h) * pivot.y;
        rect.height = h;
    }
    return rect;
}

std::vector<ImagePiece> ImageGeometry::Quads(const UiImage& image, const Sprite* sprite, Rect rect, float unitPixels) {
    rect = Placed(image, sprite, rect);
    const TextureRect src = SourceOf(sprite);
    switch (image.type) {
        case UiImage::Type::Simple: return {{rect, src}};
        case UiImage::Type::Sliced:
            // A sliced image without a sprite or a border is drawn as one stretched quad.
            if (sprite && sprite->hasBorder()) return Sliced(rect, src, sprite->border(), unitPixels);
            return {{rect, src}};
        case UiImage::Type::Filled: {
            const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
            if (image.fillMethod == UiImage::FillMethod::Radial360 || amount <= 0) return {};
            return {FilledLinear(rect, src, image.fillMethod, image.fillOrigin, amount)};
        }
    }
    return {};
}

std::vector<Vertex> ImageGeometry::RadialFill(const UiImage& image, const Sprite* sprite, Rect rect) {
    if (image.type != UiImage::Type::Filled || image.fillMethod != UiImage::FillMethod::Radial360) return {};
    const float amount = std::clamp(image.fillAmount, 0.0f, 1.0f);
    if (amount <= 0 || rect.width <= 0 || rect.height <= 0) return {};
    rect = Placed(image, sprite, rect);
    const TextureRect src = SourceOf(sprite);
    const Vec2 tex = TextureSize(sprite);
    // Maps a point of the [-1, 1] square to the screen and the texture. The vertical share is
    // flipped: (-1, 1), the upper left on screen, takes the source's own x and y.
    auto vertex = [&](Vec2 q) {
        const Vec2 p = rect.center() + q * rect.size() * 0.5f;
        const float fx = (q.x + 1) / 2, fy = (q.y + 1) / 2;
        return Vertex{p, {(src.x + fx * src.width) / tex.x, (src.y + (1 - fy) * src.height) / tex.y}};
    };
    // A full fill lists the four corners with the first repeated, giving four triangles. In
    // general n outline points make n - 1 triangles, each starting at the centre.
    std::vector<Vec2> outline = amount >= 1 ? std::vector<Vec2>{{1, 1}, {-1, 1}, {-1, -1}, {1, -1}, {1, 1}}
                                            : SectorOutline(image.fillOrigin, image.fillClockwise, amount);
    std::vector<Vertex> fan;
    for (size_t i = 0; i + 1 < outline.size(); ++i) {
        fan.push_back(vertex({0, 0}));
        fan.push_back(vertex(outline[i]));
        fan.push_back(vertex(outline[i + 1]));
    }
    return fan;
}

}  // namespace eng

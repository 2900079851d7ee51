/*
 * Walks the scene's canvases and turns images and texts into backend draw commands in screen
 * pixels. Render brings layouts up to date, sorts the root canvases and visits each one between
 * BeginFrame and EndFrame. Visit derives an object's rectangle, transform, alpha and clip from its
 * parent's, draws its own components and hands the result to its children. Rectangles stay in
 * canvas units while inherited; they are scaled to pixels first, and only then does the transform
 * apply. Drawing order is the order of the calls.
 */
#include "engine/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/ImageGeometry.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

Rect ToScreen(const Rect& r, float scale) { return {r.x * scale, r.y * scale, r.width * scale, r.height * scale}; }

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The comparisons are strict, so rectangles that merely share an edge do not overlap.
bool Overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The screen-aligned box around a placed rectangle, for culling.
Rect Bounds(const Affine2D::Placed& p) {
    if (p.rotation == 0) return p.rect;
    const float r = p.rotation * std::numbers::pi_v<float> / 180.0f;
    // Adds the extents of both sides on each axis: 100 x 20 turned by 90 degrees gives a box of 20
    // x 100 around the same centre.
    const float w = std::fabs(p.rect.width * std::cos(r)) + std::fabs(p.rect.height * std::sin(r));
    const float h = std::fabs(p.rect.width * std::sin(r)) + std::fabs(p.rect.height * std::cos(r));
    const Vec2 c = p.rect.center();
    return {c.x - w / 2, c.y - h / 2, w, h};
}

// Horizontal and vertical share of the free space an anchor leaves before the text.
Vec2 AnchorShare(TextAnchor anchor) {
    // Reads the anchor as a cell in rows of three, with the first row at the top. Value 5 is
    // column 2, row 1, so the shares are 1 and 0.5: right edge, middle height.
    const int i = static_cast<int>(anchor);
    return {static_cast<float>(i % 3) / 2, static_cast<float>(i / 3) / 2};
}

}  // namespace

void UiRenderer::Render(Color clear) {
    // Must come before the walk, which reads the rectangles that layouts set.
    LayoutRebuilder::RebuildAll();
    std::vector<Canvas*> canvases;
    for (auto& root : Engine::Current().scene().roots())
        if (auto* c = root->GetComponent<Canvas>(); c && c->isActiveAndEnabled()) canvases.push_back(c);
    // Stable, so canvases with equal sortingOrder keep the order of the scene's roots.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    _backend.BeginFrame(Device::screenWidth(), Device::screenHeight(), clear);
    for (Canvas* canvas : canvases) Visit(canvas->gameObject(), Inherited{}, canvas->scaleFactor());
    _backend.EndFrame();
}

void UiRenderer::Visit(GameObject* object, const Inherited& parent, float scale) {
    // Testing the object's own flag is enough, as returning here also skips everything below it.
    if (!object->activeSelf()) return;
    // A copy, so what one object adds reaches its children but not its siblings.
    Inherited at = parent;
    const RectTransform& rt = object->rectTransform();
    // A canvas supplies its own rectangle; a root one starts from an empty Inherited and has no
    // parent rectangle to work from.
    at.rect = object->GetComponent<Canvas>() ? object->GetComponent<Canvas>()->rect() : rt.ComputeRect(parent.rect);
    const Rect screen = ToScreen(at.rect, scale);
    // Skipping the product for plain objects keeps an untouched transform exactly the identity,
    // for which Place returns its input as it is. The object's own map stands on the right, so it
    // applies before the parent's.
    if (rt.localScale != Vec2{1, 1} || rt.localRotation != 0)
        at.transform = parent.transform *
                       Affine2D::About(screen.min() + screen.size() * rt.pivot, rt.localScale, rt.localRotation);
    if (auto* group = object->GetComponent<CanvasGroup>(); group && group->enabled()) at.alpha *= group->alpha;
    // A nested mask can only narrow the clip: 0 to 100 within 50 to 150 leaves 50 to 100.
    if (auto* mask = object->GetComponent<RectMask2D>(); mask && mask->enabled())
        at.clip = at.clip ? Intersect(*at.clip, screen) : screen;

    for (auto& component : object->components()) {
        // A disabled component skips just itself; the children are still visited.
        if (!component->enabled()) continue;
        if (auto* image = dynamic_cast<ui::Image*>(component.get())) DrawImage(*image, screen, at, scale);
        else if (auto* text = dynamic_cast<const Text*>(component.get())) DrawText(*text, screen, at, scale);
    }
    for (auto& child : object->children()) Visit(child.get(), at, scale);
}

// A clip without area, as when nested masks do not meet, hides everything. Without a clip nothing
// is culled, even off screen.
bool UiRenderer::Culled(const Rect& dest, const Inherited& at) const {
    if (!at.clip) return false;
    return at.clip->width <= 0 || at.clip->height <= 0 || !Overlaps(dest, *at.clip);
}

void UiRenderer::DrawImage(ui::Image& image, const Rect& screen, const Inherited& at, float scale) {
    const Color color = WithAlpha(image.color, at.alpha);
    if (color.a <= 0) return;
    const auto sprite = image.sprite();
    // A named sprite whose atlas is still loading shows nothing rather than a white box.
    if (!sprite && !image.spriteRef.name.empty()) return;
    const Image* texture = sprite ? sprite->texture().get() : nullptr;
    // An empty fan means another kind of image or nothing to fill, and Quads then settles which.
    // Fan points go through the full transform one by one, so they need no Place.
    if (auto fan = ImageGeometry::RadialFill(image, sprite.get(), screen); !fan.empty()) {
        for (Vertex& v : fan) v.position = at.transform.Apply(v.position);
        _backend.DrawTriangles({texture, std::move(fan), color, at.clip});
        return;
    }
    // The scale serves as unitPixels, keeping slice borders in step with the canvas. Each piece is
    // placed about its own centre with the same turn, so neighbours still meet.
    for (const ImagePiece& piece : ImageGeometry::Quads(image, sprite.get(), screen, scale)) {
        const Affine2D::Placed placed = at.transform.Place(piece.dest);
        if (placed.rect.width <= 0 || placed.rect.height <= 0 || Culled(Bounds(placed), at)) continue;
        _backend.DrawQuad({texture, piece.source, placed.rect, placed.rotation, placed.flipVertical, color, at.clip});
    }
}

void UiRenderer::DrawText(const Text& text, const Rect& screen, const Inherited& at, float scale) {
    const Color color = WithAlpha(text.color, at.alpha);
    // Glyph size follows the canvas scale only: font size 14 at scale 1.5 gives 21. An object's
    // own scale stretches the destination rectangles instead.
    const int pixelSize = static_cast<int>(std::lround(text.fontSize * scale));
    if (color.a <= 0 || pixelSize <= 0 || text.text.empty()) return;
    const std::vector<TextLine> lines = text.Lines(pixelSize, screen.width);
    float total = 0;
    for (const TextLine& line : lines) total += line.height;
    // The free height is split by the share: 40 pixels of text in 100, at share 0.5, start 30
    // below the top. Text taller than its rectangle makes the free height negative and spills over
    // both edges when centred.
    const Vec2 share = AnchorShare(text.alignment);
    // Whole pixels keep glyphs crisp on an untransformed canvas.
    float top = std::round(screen.y + screen.height - (screen.height - total) * share.y);
    for (const TextLine& line : lines) {
        // Now the line's lower edge, since y grows upward and lines go down.
        top -= line.height;
        float left = std::round(screen.x + (screen.width - line.width) * share.x);
        for (const TextRun& run : line.runs) {
            // Runs share the line's top edge.
            const Rect dest{left, top + line.height - run.size.y, run.size.x, run.size.y};
            // Moves on before the skip below, so an empty or culled run still takes up its width.
            left += run.size.x;
            const Affine2D::Placed placed = at.transform.Place(dest);
            if (run.text.empty() || placed.rect.width <= 0 || placed.rect.height <= 0 || Culled(Bounds(placed), at))
                continue;
            // A marked-up colour still fades with the label.
            const Color runColor = run.color ? WithAlpha(*run.color, at.alpha * text.color.a) : color;
            _backend.DrawText({run.text, text.font, pixelSize, placed.rect, placed.rotation, placed.flipVertical,
                               runColor, at.clip, run.bold});
        }
    }
}

}  // namespace eng

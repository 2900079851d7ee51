#pragma once
#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Affine2D.h"
#include "engine/render/RenderBackend.h"

namespace eng {

class Text;
namespace ui {
class Image;
}

// Draws the running scene's UI: layouts are rebuilt, then every active canvas is walked in
// ascending sortingOrder, each depth-first with parents before children and later siblings on
// top, the order hit testing assumes. Inactive subtrees and disabled graphics are skipped.
class UiRenderer {
public:
    explicit UiRenderer(RenderBackend& backend) : _backend(backend) {}

    void Render(Color clear);

private:
    // What an object inherits from the objects above it.
    struct Inherited {
        Rect rect;           // canvas units, before scale and rotation
        Affine2D transform;  // screen pixels
        float alpha = 1;
        std::optional<Rect> clip;
    };

    void Visit(GameObject* object, const Inherited& parent, float scale);
    void DrawImage(ui::Image& image, const Rect& screen, const Inherited& at, float scale);
    void DrawText(const Text& text, const Rect& screen, const Inherited& at, float scale);
    bool Culled(const Rect& dest, const Inherited& at) const;

    RenderBackend& _backend;
};

}  // namespace eng

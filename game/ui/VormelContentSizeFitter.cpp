/*
 * Sets an object's size from a target's canvas size, one axis at a time. Fitting comes before
 * scaling, so with both flags on an axis the scale applies to the copied size.
 */
#include "game/ui/VormelContentSizeFitter.h"

#include <stdexcept>

#include "engine/ui/UiLayout.h"
#include "game/ui/LayerManager.h"

namespace {

constexpr int kX = 0;
constexpr int kY = 1;

float Axis(eng::Vec2 v, int axis) { return axis == kX ? v.x : v.y; }

float ReferenceSize(int axis) {
    const eng::CanvasScaler* scaler = LayerManager::canvasScaler();
    if (!scaler) throw std::runtime_error("VormelContentSizeFitter: no canvas scaler for the reference size");
    return Axis(scaler->referenceResolution, axis);
}

}  // namespace

float VormelContentSizeFitter::OwnSize(int axis) const {
    return Axis(eng::UiLayout::CanvasRect(gameObject()).size(), axis);
}

void VormelContentSizeFitter::SetSize(int axis, float size) {
    eng::RectTransform& rt = rectTransform();
    const eng::GameObject* parent = gameObject()->parent();
    const float parentSize = parent ? Axis(eng::UiLayout::CanvasRect(parent).size(), axis) : 0;
    // sizeDelta is relative to the anchor span: in a parent 400 wide with anchors 0 and 1, a size
    // of 300 needs -100. With equal anchors, or no parent, it is the size itself.
    const float stretch = parentSize * (Axis(rt.anchorMax, axis) - Axis(rt.anchorMin, axis));
    (axis == kX ? rt.sizeDelta.x : rt.sizeDelta.y) = size - stretch;
}

void VormelContentSizeFitter::Start() {
    if (!target) return;
    const eng::Vec2 followed = eng::UiLayout::CanvasRect(target.get()).size();
    if (hFit) SetSize(kX, followed.x);
    if (vFit) SetSize(kY, followed.y);
    // A target 200 wide against a reference of 1000 scales the own width by 0.2.
    if (hScale) SetSize(kX, OwnSize(kX) * (followed.x / ReferenceSize(kX)));
    if (vScale) SetSize(kY, OwnSize(kY) * (followed.y / ReferenceSize(kY)));
}

#include "engine/ui/ContentSizeFitter.h"

#include "engine/ui/LayoutElement.h"

namespace eng {

void ContentSizeFitter::Fit() {
    const ILayoutElement* element = nullptr;
    for (auto& c : gameObject()->components())
        if (auto* e = dynamic_cast<const ILayoutElement*>(c.get()); e && c->enabled()) element = e;
    if (!element) return;
    const Vec2 pref = element->PreferredSize();
    RectTransform& rt = rectTransform();
    // A fitted axis is sized absolutely, so it must not stretch with the parent.
    if (horizontalFit == FitMode::PreferredSize) {
        rt.anchorMax.x = rt.anchorMin.x;
        rt.sizeDelta.x = pref.x;
    }
    if (verticalFit == FitMode::PreferredSize) {
        rt.anchorMax.y = rt.anchorMin.y;
        rt.sizeDelta.y = pref.y;
    }
}

}  // namespace eng

/*
 * Builds a small overlay from a canvas, a panel and two texts, with a component on the root that
 * counts time and destroys the root after kSeconds. The completion callback runs from OnDestroy
 * rather than from the timer, so a sheet destroyed early reports back too.
 */
#include "engine/host/ReviewSheet.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {
constexpr int kSortingOrder = 100;

// The anchors span the parent's width at half its height, so y is an offset from the middle and a
// width delta of 0 means full width. The box is 1.4 times the font size high: size 30 gives 42.
Text* AddText(GameObject* parent, const char* name, const char* text, int size, float y, Color color) {
    GameObject* o = GameObject::Create(name, parent);
    RectTransform& rt = o->rectTransform();
    rt.anchorMin = {0, 0.5f};
    rt.anchorMax = {1, 0.5f};
    rt.anchoredPosition = {0, y};
    rt.sizeDelta = {0, static_cast<float>(size) * 1.4f};
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->raycastTarget = false;
    return t;
}
}  // namespace

GameObject* ReviewSheet::Show(std::function<void()> done) {
    GameObject* root = GameObject::Create("ReviewSheet");
    root->rectTransform().StretchToParent();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    GameObject* panel = GameObject::Create("Panel", root);
    RectTransform& rt = panel->rectTransform();
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    rt.sizeDelta = {440, 180};
    panel->AddComponent<ui::Image>()->color = Color{0.98f, 0.98f, 1.0f, 0.97f};
    AddText(panel, "Title", "Thanks for rating", 30, 36, Color{0.15f, 0.12f, 0.3f, 1});
    AddText(panel, "Stars", "\u2605 \u2605 \u2605 \u2605 \u2605", 40, -30, Color{1.0f, 0.75f, 0.1f, 1});
    root->AddComponent<ReviewSheet>()->_done = std::move(done);
    return root;
}

void ReviewSheet::Update() {
    // Unscaled time lets the sheet close even while game time is stopped.
    _shown += Time::unscaledDeltaTime();
    if (_shown >= kSeconds) Destroy(gameObject());
}

void ReviewSheet::OnDestroy() {
    // An empty callback is skipped; a set one runs from a local, not from the member.
    if (auto done = std::move(_done)) done();
}

}  // namespace eng

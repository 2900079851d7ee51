/*
 * Builds the full-screen ad from widgets under one root object and keeps references to the parts
 * that change later. Open creates the whole tree and wires its three buttons to the caller's
 * actions, Refresh updates the countdown and the Close button as time passes, and Close destroys
 * the root. The panel measures no time and ends nothing by itself: a press only calls the action
 * it was given, and the owner decides what follows.
 */
#include "engine/adhost/AdPanel.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/settings/Settings.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"

namespace eng {
namespace {

// Above the 900 of the ad host's banner strip, so the panel covers a banner that is still up.
constexpr int kSortingOrder = 1000;

GameObject* Box(const char* name, GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 position, Vec2 size) {
    GameObject* box = GameObject::Create(name, parent);
    RectTransform& rt = box->rectTransform();
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.anchoredPosition = position;
    rt.sizeDelta = size;
    return box;
}

Text* Label(GameObject* parent, const std::string& text, int size) {
    GameObject* object = GameObject::Create("Text", parent);
    object->rectTransform().StretchToParent();
    auto* label = object->AddComponent<Text>();
    label->text = text;
    label->fontSize = size;
    label->alignment = TextAnchor::MiddleCenter;
    // The label must not take presses itself, or it would catch those meant for the button it lies
    // on.
    label->raycastTarget = false;
    return label;
}

GameObject* MakeButton(const char* name, GameObject* parent, Vec2 position, Vec2 size, Color color,
                       const std::string& caption, std::function<void()> onClick) {
    GameObject* object = Box(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    object->AddComponent<ui::Image>()->color = color;
    object->AddComponent<Button>()->onClick.AddListener(std::move(onClick));
    // The picture button passes an empty caption and so gets no text object.
    if (!caption.empty()) Label(object, caption, 44);
    return object;
}

}  // namespace

void AdPanel::Open(const std::string& title, Actions actions) {
    // A second Open replaces the panel already up; without this the old root would stay on screen
    // with no reference left to destroy it.
    Close();
    GameObject* root = GameObject::Create(kObjectName);
    root->DontDestroyOnLoad();
    root->AddComponent<CanvasScaler>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    _root = root;

    // The backdrop takes every press, so nothing reaches the game underneath.
    GameObject* backdrop = GameObject::Create("Backdrop", root);
    backdrop->rectTransform().StretchToParent();
    backdrop->AddComponent<ui::Image>()->color = {0.07f, 0.06f, 0.12f, 0.96f};

    GameObject* heading = Box("Title", root, {0.5f, 1}, {0.5f, 1}, {0, -140}, {900, 100});
    Label(heading, title, 52);

    // The house ad itself: the demo's own cross-promotion picture.
    GameObject* picture = MakeButton("Click", root, {0, 120}, {800, 800}, {1, 1, 1, 1}, "", actions.click);
    auto* image = picture->GetComponent<ui::Image>();
    image->spriteRef.atlas = Settings::GetString("ads.house_atlas", "");
    image->spriteRef.name = Settings::GetString("ads.house_picture", "");
    GameObject* offer = Box("Offer", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -380}, {900, 90});
    Label(offer, Settings::GetString("ads.house_text", ""), 46);

    GameObject* countdown = Box("Countdown", root, {1, 1}, {1, 1}, {-150, -140}, {160, 100});
    _countdown = Label(countdown, "", 48);

    MakeButton("Skip", root, {-220, -700}, {340, 130}, {0.35f, 0.31f, 0.48f, 1}, "Skip", actions.skip);
    GameObject* close =
        MakeButton("Close", root, {220, -700}, {340, 130}, {0.18f, 0.64f, 0.42f, 1}, "Close", actions.close);
    // Close starts hidden and appears at the first Refresh with closable true.
    close->SetActive(false);
    _closeButton = close;
}

void AdPanel::Refresh(double remaining, bool closable) {
    // Rounded up, so 4.2 seconds left reads "5" and the last second still reads "1"; at zero or
    // below the text is blank.
    if (_countdown) _countdown->text = remaining > 0 ? std::to_string(static_cast<int>(std::ceil(remaining))) : "";
    // Refresh runs every frame of a show, so the button is touched only when its state has to
    // change.
    if (_closeButton && _closeButton->activeSelf() != closable) _closeButton->SetActive(closable);
}

// May be called with no panel up; Open relies on that. Resetting the references makes open() false
// and turns a later Refresh into a no-op.
void AdPanel::Close() {
    if (_root) Destroy(_root.get());
    _root.Reset();
    _closeButton.Reset();
    _countdown.Reset();
}

}  // namespace eng

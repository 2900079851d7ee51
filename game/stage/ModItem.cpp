/*
 * Drives one draggable sound icon: it switches between free and used looks, turns a press and the
 * pointer's movement into a position on the stage, and reports the drag to the GameLayer. InitData
 * has to run first, since it supplies the layer and the ratios the drag maths divides by. A press
 * fixes the start point and speed, OnBeginDrag lets Update follow the touch, and the release ends
 * the drag. On a locked icon the press requests a rewarded ad instead.
 */
#include "game/stage/ModItem.h"

#include <fmt/format.h>

#include "engine/device/Device.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiLayout.h"
#include "game/assets/GameResourceManager.h"
#include "game/core/GameData.h"
#include "game/core/VormelGlobalFunc.h"
#include "game/stage/GameLayer.h"
#include "game/ui/TipWindow.h"

void ModItem::Awake() {
    if (!itemRT) itemRT = gameObject();
    if (!GameData::IsSpecialScreen()) {
        _changeScale = 1.65f;
        _factor = 1.2f;
    } else {
        _changeScale = 1.5f;
        _factor = GameData::IsSpecialCountry() ? 1.4f : 1.0f;
    }
    if (maskIcon) maskIcon->gameObject()->SetActive(false);
}

void ModItem::InitData(std::shared_ptr<const ModTableData> row, int modId, int state, int index, GameLayer* stage) {
    _layer = stage;
    _layerTr = stage->gameObject();
    const eng::Rect stageRect = eng::UiLayout::CanvasRect(stage->gameObject());
    // Canvas units per screen pixel: a stage 1080 units wide on a 2160 pixel screen gives _x =
    // 0.5. Multiply to turn pixels into canvas units, divide to go back.
    _x = stageRect.width / static_cast<float>(eng::Device::screenWidth());
    _y = stageRect.height / static_cast<float>(eng::Device::screenHeight());
    _data.TableData = std::move(row);
    _data.Index = index;
    _data.ArrayIndex = modId;
    RefreshState(state);
    // Rows with another unlockType skip the saved state, and Locked() ignores _isUnlock for them.
    if (_data.TableData && _data.TableData->unlockType == 1) {
        _isUnlock = GameData::GetIsUnlockItem(modId, index);
        if (adObj) adObj->SetActive(!_isUnlock);
    }
    _data.IsSet = false;
    RefreshShow();
}

void ModItem::RefreshState(int state) {
    const std::string name = _data.TableData ? _data.TableData->modName : "";
    _data.Icon1 = fmt::format("{0}_icon1_{1}", name, state);
    _data.Icon2 = fmt::format("{0}_icon2_{1}", name, state);
    auto& set = GameResourceManager::Instance();
    if (icon) icon->SetSprite(set.GetIcon(_data.Icon1));
    if (maskIcon) maskIcon->SetSprite(set.GetIcon(_data.Icon2));
}

void ModItem::RefreshData(bool isSet) {
    _data.IsSet = isSet;
    RefreshShow();
}

void ModItem::RefreshShow() {
    const bool free = !_data.IsSet;
    // A used icon stops blocking raycasts, so a sound already on a slot can't be picked up again.
    SetIsRay(free);
    if (bgObj) bgObj->SetActive(free);
    if (icon) icon->gameObject()->SetActive(free);
    if (maskIcon) maskIcon->gameObject()->SetActive(!free);
}

void ModItem::SetIsRay(bool ray) {
    if (canvasGroup) canvasGroup->blocksRaycasts = ray;
}

void ModItem::SetFocus(bool focused) {
    if (focusObj) focusObj->SetActive(focused);
}

bool ModItem::Locked() const { return _data.TableData && _data.TableData->unlockType == 1 && !_isUnlock; }

void ModItem::OnPointerDown(eng::PointerEventData& e) {
    if (!_layer) return;
    if (Locked()) {
        AskForUnlock();
        return;
    }
    const bool mouse = e.kind == eng::PointerKind::Mouse;
    eng::RectTransform& rt = itemRT->rectTransform();
    // Has to come before _initPos is worked out below, which adds the offset set here.
    if (!mouse) Lift();
    _layer->ItemBeginDrag(this);
    rt.localScale = {_changeScale, _changeScale};
    gameObject()->SetAsLastSibling();
    if (mouse) {
        // A mouse pointer covers nothing: the icon sits under it and follows it one to one, so
        // what the player aims at is where it lands.
        const eng::Rect onScreen = eng::UiLayout::ScreenRect(itemRT.get());
        const eng::Vec2 pivot = onScreen.min() + onScreen.size() * rt.pivot;
        _dragStart = {rt.anchoredPosition.x + (e.position.x - pivot.x) * _x,
                      rt.anchoredPosition.y + (e.position.y - pivot.y) * _y};
        _dragFactor = 1;
    } else {
        // A finger covers what it touches: the icon floats above it and runs ahead of it.
        if (_initPos == eng::Vec2{0, 0}) _initPos = {rt.anchoredPosition.x, rt.anchoredPosition.y + _offsetInitPosY};
        _dragStart = _initPos;
        _dragFactor = _factor;
    }
    rt.anchoredPosition = _dragStart;
    _initEventPos = e.position;
}

void ModItem::AskForUnlock() {
    if (_layer && _layer->loadPanel) _layer->loadPanel->SetActive(true);
    VormelGlobalFunc::ShowRewardAd(AdType::unlockicon, this);
}

void ModItem::Lift() {
    const eng::RectTransform& rt = itemRT->rectTransform();
    if (GameData::IsSpecialScreen()) {
        // The icon's own y is subtracted here and added back in OnPointerDown, so it cancels out
        // and the lifted height is the screen height outside the safe area: (2400 - 2300) pixels
        // at _y = 0.5 gives y = 50.
        if (GameData::IsSpecialCountry() && _offsetInitPosY == 0)
            _offsetInitPosY = _y * (static_cast<float>(eng::Device::screenHeight()) - eng::Device::safeArea().height) -
                              rt.anchoredPosition.y;
    } else if (_offsetInitPosY == 0) {
        _offsetInitPosY = 100;
    }
}

void ModItem::OnPointerUp(eng::PointerEventData&) {
    if (!_layer) return;
    itemRT->rectTransform().localScale = {1, 1};
    _initEventPos = {0, 0};
    _layer->ItemEndDrag(this);
}

void ModItem::OnBeginDrag(eng::PointerEventData&) {
    if (_data.TableData && !Locked()) _isDrag = true;
}

void ModItem::OnEndDrag(eng::PointerEventData&) {
    if (_data.TableData && !Locked()) _isDrag = false;
}

void ModItem::Update() {
    if (!_isDrag || !_layer) return;
    if (eng::EventSystem::touchCount() > 0) SetPos(eng::EventSystem::touchPosition(0));
    const eng::RectTransform& rt = itemRT->rectTransform();
    const eng::Rect stageRect = eng::UiLayout::CanvasRect(_layerTr.get());
    // Back to screen pixels, the space ModPlayerItem::SetSize uses for its bounds: anchored x 100,
    // width 1080, anchorMax 0.5 and _x 0.5 give (100 + 540) / 0.5 = 1280.
    const float x = (rt.anchoredPosition.x + stageRect.width * rt.anchorMax.x) / _x;
    const float y = (rt.anchoredPosition.y + stageRect.height * rt.anchorMax.y) / _y;
    _layer->ItemDrag(this, x, y);
}

// Finger travel is in pixels, so it is scaled by the follow speed and then to canvas units: 100
// pixels at factor 1.2 and _x 0.5 move the icon 60 units from _dragStart.
void ModItem::SetPos(eng::Vec2 touch) {
    _offsetPosX = (touch.x - _initEventPos.x) * _dragFactor;
    _offsetPosY = (touch.y - _initEventPos.y) * _dragFactor;
    _pos = {_dragStart.x + _offsetPosX * _x, _dragStart.y + _offsetPosY * _y};
    itemRT->rectTransform().anchoredPosition = _pos;
}

void ModItem::OnAdRewarded(bool rewarded, AdType) {
    // The overlay raised by AskForUnlock comes down on either outcome; without a reward the icon
    // stays locked and the next press asks again.
    if (_layer && _layer->loadPanel) _layer->loadPanel->SetActive(false);
    if (!rewarded) {
        TipWindow::Instance().Show("Ads not ready");
        return;
    }
    GameData::UnlockItem(_data.ArrayIndex, _data.Index);
    _isUnlock = true;
    if (adObj) adObj->SetActive(false);
}

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerEventData.h"
#include "game/core/IAdRewarded.h"
#include "game/stage/ModItemData.h"

namespace eng {
class CanvasGroup;
namespace ui {
class Image;
}
}  // namespace eng
class GameLayer;

// One sound icon of the palette: pressed, it lifts above the finger and follows it (or, under a
// mouse pointer, sits under the pointer), and its release over a free performer slot places its
// sound there.
class ModItem : public eng::Component,
                public eng::IPointerDownHandler,
                public eng::IPointerUpHandler,
                public eng::IBeginDragHandler,
                public eng::IDragHandler,
                public eng::IEndDragHandler,
                public IAdRewarded {
public:
    eng::Ref<eng::ui::Image> icon;
    eng::Ref<eng::ui::Image> maskIcon;
    eng::ObjectRef itemRT;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::ObjectRef adObj;
    eng::ObjectRef bgObj;
    eng::ObjectRef focusObj;  // the keyboard's highlight in the palette

    void Awake() override;
    void Update() override;

    void InitData(std::shared_ptr<const ModTableData> row, int modId, int state, int index, GameLayer* stage);
    void RefreshState(int state);
    void RefreshData(bool isSet);
    void RefreshShow();
    void SetIsRay(bool ray);
    void SetFocus(bool focused);
    const ModItemData& GetData() const { return _data; }
    void OnAdRewarded(bool rewarded, AdType type) override;

    void OnPointerDown(eng::PointerEventData& e) override;
    void OnPointerUp(eng::PointerEventData& e) override;
    void OnBeginDrag(eng::PointerEventData& e) override;
    // Left empty because Update moves the icon, which also keeps reports going while the finger
    // rests.
    void OnDrag(eng::PointerEventData&) override {}
    void OnEndDrag(eng::PointerEventData& e) override;

    bool isUnlock() const { return _isUnlock; }
    float changeScale() const { return _changeScale; }
    float factor() const { return _factor; }

    // Locked behind a rewarded ad: a press asks for the ad (AskForUnlock) and starts no drag.
    bool Locked() const;
    void AskForUnlock();

private:
    // How far a finger's press lifts the icon, worked out at its first press.
    void Lift();
    void SetPos(eng::Vec2 touch);

    GameLayer* _layer = nullptr;
    eng::ObjectRef _layerTr;
    ModItemData _data;
    eng::Vec2 _pos;
    float _offsetPosX = 0, _offsetPosY = 0;
    float _offsetInitPosY = 0;
    float _changeScale = 1.65f;
    float _factor = 1.2f;
    eng::Vec2 _initPos;
    eng::Vec2 _initEventPos;
    // Where this press put the icon, and how fast it follows: the lifted start and _factor for a
    // finger, the pointer itself and 1 for a mouse.
    eng::Vec2 _dragStart;
    float _dragFactor = 1.2f;
    float _x = 1, _y = 1;
    // Starts true, so a row that needs no ad is usable without a lookup.
    bool _isUnlock = true;
    bool _isDrag = false;
};

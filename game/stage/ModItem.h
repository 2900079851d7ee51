/*
 * Combines drag handling, the ad callback and the icon's state record in one component. The stage
 * fills it through InitData, reads it through GetData and changes the placed state through
 * RefreshData, while the drag values stay private and are carried from the press through Update to
 * the release.
 */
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

// One sound icon of the palette: pressed, it lifts above the finger and follows it, and its
// release over a free performer slot places its sound there.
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
    // The object that is scaled and moved; Awake falls back to the component's own object.
    eng::ObjectRef itemRT;
    eng::Ref<eng::CanvasGroup> canvasGroup;
    eng::ObjectRef adObj;
    eng::ObjectRef bgObj;

    void Awake() override;
    void Update() override;

    void InitData(std::shared_ptr<const ModTableData> row, int modId, int state, int index, GameLayer* stage);
    void RefreshState(int state);
    void RefreshData(bool isSet);
    void RefreshShow();
    void SetIsRay(bool ray);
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

private:
    bool Locked() const;
    void SetPos(eng::Vec2 touch);

    GameLayer* _layer = nullptr;
    eng::ObjectRef _layerTr;
    ModItemData _data;
    eng::Vec2 _pos;
    float _offsetPosX = 0, _offsetPosY = 0;
    // Zero means not worked out yet; the first press that needs an offset fills it in.
    float _offsetInitPosY = 0;
    float _changeScale = 1.65f;
    float _factor = 1.2f;
    eng::Vec2 _initPos;
    eng::Vec2 _initEventPos;
    float _x = 1, _y = 1;
    // Starts true, so a row that needs no ad is usable without a lookup.
    bool _isUnlock = true;
    bool _isDrag = false;
};

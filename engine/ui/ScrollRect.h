#pragma once
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class Scrollbar;

// A horizontal scroll view: dragging moves the content inside the viewport, kept within its
// edges, with a little glide after release. The scrollbar shows and sets the position.
class ScrollRect : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    ObjectRef content;
    ObjectRef viewport;
    Ref<Scrollbar> horizontalScrollbar;
    bool horizontal = true;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of velocity left after one second
    Listeners<float> onValueChanged;

    // 0: content's left edge at the viewport's left; 1: right edges aligned.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    bool isDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void Start() override;
    void Update() override;

private:
    float ScrollableWidth() const;  // content width beyond the viewport, canvas units
    float Scale() const;
    void MoveTo(float x);
    void SyncScrollbar();
    float _velocity = 0;
    bool _dragging = false;
};

}  // namespace eng

#pragma once
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

class Scrollbar;

// A scroll view, horizontal, vertical or both: dragging or the mouse wheel moves the content
// inside the viewport, kept within its edges, with a little glide after a drag. Each scrollbar
// shows and sets the position on its axis, and both hear every move of the content.
class ScrollRect : public Component,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    ObjectRef content;
    ObjectRef viewport;
    Ref<Scrollbar> horizontalScrollbar;
    Ref<Scrollbar> verticalScrollbar;
    bool horizontal = true;
    bool vertical = false;
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of velocity left after one second
    float scrollSensitivity = 60;     // canvas units per wheel step
    // The normalized position after every move of the content.
    Listeners<Vec2> onValueChanged;

    // 0: content's left edge at the viewport's left; 1: right edges aligned.
    float horizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value);
    // 1: content's top at the viewport's top; 0: bottom edges aligned.
    float verticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float value);
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    bool isDragging() const { return _dragging; }

    void OnBeginDrag(PointerEventData& e) override;
    void OnDrag(PointerEventData& e) override;
    void OnEndDrag(PointerEventData& e) override;
    void OnScroll(PointerEventData& e) override;
    void Start() override;
    void Update() override;

private:
    Rect ViewRect() const;
    Vec2 ScrollableSize() const;  // content size beyond the viewport, canvas units
    float Scale() const;
    // Moves the content by delta canvas units on the axes that scroll, within the edges.
    void MoveBy(Vec2 delta);
    void SyncScrollbars();
    Vec2 _velocity;
    bool _dragging = false;
    bool _syncing = false;  // the bars are being told of a move; their notices must not move back
};

}  // namespace eng

#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

// What a press came from. A finger covers what it touches, so the game may keep things clear of
// it; a mouse pointer covers nothing.
enum class PointerKind { Touch, Mouse };

// One pointer's press, as handlers see it. Positions are screen pixels, lower-left origin.
struct PointerEventData {
    int pointerId = 0;
    PointerKind kind = PointerKind::Touch;
    Vec2 position;
    Vec2 delta;
    Vec2 scrollDelta;  // mouse wheel steps; y > 0 is away from the user, x > 0 to the right
    Vec2 pressPosition;
    ObjectRef pointerCurrentRaycast;  // front-most hit under the pointer now
    ObjectRef pointerPress;           // the object that took the press
    ObjectRef pointerDrag;            // the object that takes drag events
    bool dragging = false;
    bool eligibleForClick = false;
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};

}  // namespace eng

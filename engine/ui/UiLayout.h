#pragma once
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace eng {

class Canvas;

// Where objects of a UI tree are: rectangles in their canvas's units and in screen pixels.
class UiLayout {
public:
    // The canvas an object is drawn on (the nearest one above it); nullptr if none.
    static Canvas* CanvasOf(const GameObject* object);
    // The object's rectangle in its canvas's units.
    static Rect CanvasRect(const GameObject* object);
    // The object's rectangle in screen pixels (lower-left origin).
    static Rect ScreenRect(const GameObject* object);
    // Whether the screen point lies on the object as it is drawn: its rectangle under its own and
    // its ancestors' scale and rotation.
    static bool DrawnContains(const GameObject* object, Vec2 screen);
};

}  // namespace eng

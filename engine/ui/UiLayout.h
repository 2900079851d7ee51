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
};

}  // namespace eng

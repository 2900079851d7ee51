#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// The root of a UI tree drawn over the screen. Its rectangle is the screen in canvas units
// (screen pixels divided by the scaler's factor); canvases draw in ascending sortingOrder.
class Canvas : public Component {
public:
    int sortingOrder = 0;

    float scaleFactor() const;
    // The canvas rectangle in canvas units, lower-left at the origin.
    Rect rect() const;
    // Sets the root's driven rectangle from the current screen.
    void Refresh();

    void Awake() override { Refresh(); }
    void Update() override { Refresh(); }
};

}  // namespace eng

#pragma once
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace eng {

// Something drawn on a canvas: a colour and whether presses land on it.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
};

}  // namespace eng

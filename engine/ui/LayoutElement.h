#pragma once
#include "engine/core/Math.h"

namespace eng {

// Something that knows the size it would like (layout groups, texts); fitters and groups ask it.
class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual Vec2 PreferredSize() const = 0;
};

}  // namespace eng

#pragma once
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/ui/LayoutElement.h"

namespace eng {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

template <>
struct EnumNames<TextAnchor> {
    static constexpr std::array<std::string_view, 9> values{"UpperLeft",  "UpperCenter",  "UpperRight",
                                                            "MiddleLeft", "MiddleCenter", "MiddleRight",
                                                            "LowerLeft",  "LowerCenter",  "LowerRight"};
};

// Places the active children of its object; subclasses decide where each one goes.
class LayoutGroup : public Component, public ILayoutElement {
public:
    // Padding in canvas units: left, right, top, bottom.
    std::vector<float> padding{0, 0, 0, 0};
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    virtual void ArrangeChildren() = 0;

protected:
    float padLeft() const { return padding.size() > 0 ? padding[0] : 0; }
    float padRight() const { return padding.size() > 1 ? padding[1] : 0; }
    float padTop() const { return padding.size() > 2 ? padding[2] : 0; }
    float padBottom() const { return padding.size() > 3 ? padding[3] : 0; }
    std::vector<GameObject*> LaidOutChildren() const;
    // Puts child's upper-left corner at (x, y) measured from the group's upper-left, y downward.
    static void PlaceChild(GameObject* child, float x, float y, Vec2 size);
    // Where content of the given size starts inside the group along each axis, by childAlignment.
    Vec2 AlignedOrigin(Vec2 content) const;
};

// Children in a row, left to right.
class HorizontalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    void ArrangeChildren() override;
    Vec2 PreferredSize() const override;
};

// Children in a column, top to bottom.
class VerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    void ArrangeChildren() override;
    Vec2 PreferredSize() const override;
};

// Children as equal cells in rows, filled left to right then top to bottom.
class GridLayoutGroup : public LayoutGroup {
public:
    Vec2 cellSize{100, 100};
    Vec2 spacing{0, 0};
    int constraintCount = 0;  // columns; 0: as many as fit the width
    void ArrangeChildren() override;
    Vec2 PreferredSize() const override;

private:
    int Columns(size_t count) const;
};

}  // namespace eng

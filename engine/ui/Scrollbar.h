#pragma once
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/ui/Listeners.h"
#include "engine/ui/PointerEventData.h"

namespace eng {

// A bar whose value (0 = left or bottom, 1 = right or top) follows and drives a scroll view.
class Scrollbar : public Component, public IPointerDownHandler, public IDragHandler {
public:
    ObjectRef handleRect;
    enum class Direction { LeftToRight, BottomToTop };
    Direction direction = Direction::LeftToRight;
    float size = 0.2f;  // the handle's share of the bar
    Listeners<float> onValueChanged;

    float value() const { return _value; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);

    void OnPointerDown(PointerEventData& e) override { FollowPointer(e.position); }
    void OnDrag(PointerEventData& e) override { FollowPointer(e.position); }

private:
    void FollowPointer(Vec2 screen);
    void PlaceHandle();
    float _value = 0;
};

}  // namespace eng

namespace eng {
template <>
struct EnumNames<Scrollbar::Direction> {
    static constexpr std::array<std::string_view, 2> values{"LeftToRight", "BottomToTop"};
};
}  // namespace eng

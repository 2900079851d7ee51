#pragma once
#include <array>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"

namespace eng {

enum class FitMode { Unconstrained, PreferredSize };

template <>
struct EnumNames<FitMode> {
    static constexpr std::array<std::string_view, 2> values{"Unconstrained", "PreferredSize"};
};

// Sizes its object to what the object's layout group or text would like.
class ContentSizeFitter : public Component {
public:
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void Fit();
};

}  // namespace eng

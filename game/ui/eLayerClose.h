#pragma once
#include <array>
#include <string_view>

#include "engine/core/EnumNames.h"

// How a layer closes: destroyed, or only deactivated so it keeps its state.
enum class eLayerClose { Normal, Hide };

template <>
struct eng::EnumNames<eLayerClose> {
    static constexpr std::array<std::string_view, 2> values{"Normal", "Hide"};
};

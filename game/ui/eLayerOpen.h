#pragma once
#include <array>
#include <string_view>

#include "engine/core/EnumNames.h"

// How a layer opens: where its copy is placed and whether it is registered by id.
enum class eLayerOpen { Normal, Second, PopUp, Child };

template <>
struct eng::EnumNames<eLayerOpen> {
    static constexpr std::array<std::string_view, 4> values{"Normal", "Second", "PopUp", "Child"};
};

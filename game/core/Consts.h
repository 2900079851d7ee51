#pragma once
#include <array>
#include <string_view>

#include "engine/template/FieldCodec.h"

// Constants of the game. The screens are identified by Layer; a member's name is also the name
// of its screen template.
struct Consts {
    enum class Layer { MainLayer, GameLoadLayer, SongLayer, GameLayer, LoadLayer, RateLayer, AdLayer, AdBreak };

    static std::string_view LayerName(Layer layer);
};

using Layer = Consts::Layer;

template <>
struct eng::EnumNames<Consts::Layer> {
    static constexpr std::array<std::string_view, 8> values{"MainLayer", "GameLoadLayer", "SongLayer", "GameLayer",
                                                            "LoadLayer", "RateLayer",     "AdLayer",   "AdBreak"};
};

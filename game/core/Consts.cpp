#include "game/core/Consts.h"

std::string_view Consts::LayerName(Layer layer) { return eng::EnumNames<Layer>::values.at(static_cast<size_t>(layer)); }

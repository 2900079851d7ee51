#pragma once
#include <cairo.h>

#include <vector>

#include "tools/gen/CharacterLook.h"
#include "tools/gen/ModRecipe.h"

namespace gen {

// A mod's cover on the home screen: its stage with up to three of its band in front.
class CoverPainter {
public:
    static void Paint(cairo_t* cr, double w, double h, const ModRecipe& mod, const std::vector<CharacterLook>& band);
};

}  // namespace gen

#pragma once
#include <cairo.h>

#include "tools/gen/ModRecipe.h"

namespace gen {

// The stage behind a mod's band: sky, spotlights, curtains and floor; a night sky with a moon
// and stars for the alternate look.
class BackdropPainter {
public:
    static void Paint(cairo_t* cr, double w, double h, const Palette& palette, bool alternate);
};

}  // namespace gen

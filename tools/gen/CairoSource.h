#pragma once
#include <cairo.h>

#include "tools/gen/ModRecipe.h"

namespace gen {

// Paints with a recipe colour at alpha a.
inline void SetSource(cairo_t* cr, const Rgb& c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

}  // namespace gen

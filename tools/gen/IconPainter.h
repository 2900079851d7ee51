#pragma once
#include <cairo.h>

#include "tools/gen/CharacterLook.h"

namespace gen {

// A palette icon: the performer's head on a badge of its colour. The used look (the sound is on
// a slot) is greyed with a tick, so it reads at a glance as taken.
class IconPainter {
public:
    static void Paint(cairo_t* cr, double w, double h, const CharacterLook& look, bool used);
};

}  // namespace gen

#pragma once
#include <cairo.h>

#include "tools/gen/CharacterLook.h"
#include "tools/gen/ModRecipe.h"

namespace gen {

// The program's icon in the desktop's menu: a performer's head and shoulders in front of its mod's
// stage, on a rounded square. Large and outlined, so the face still reads at 16 pixels.
class AppIconPainter {
public:
    static void Paint(cairo_t* cr, double w, double h, const ModRecipe& mod, const CharacterLook& performer);
};

}  // namespace gen

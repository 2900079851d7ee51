#pragma once
#include <cairo.h>

#include <string>

#include "tools/gen/ModRecipe.h"

namespace gen {

// One interface sprite of a UI atlas recipe (content/ui/atlases.json).
struct UiSprite {
    std::string glyph;  // see UiPainter::Knows
    int w = 128, h = 128;
    Rgb color{1, 1, 1};
    Rgb background{0.2, 0.16, 0.32};
    bool round = true;  // glyph on a round button; false draws the glyph alone
};

// Flat button glyphs and panels for the screens.
class UiPainter {
public:
    static bool Knows(const std::string& glyph);
    // Throws std::invalid_argument for an unknown glyph.
    static void Paint(cairo_t* cr, double w, double h, const UiSprite& sprite);

private:
    static void Button(cairo_t* cr, double w, double h, const UiSprite& s);
    static void Glyph(cairo_t* cr, const std::string& glyph, const Rgb& color, const Rgb& back);
    static void Panel(cairo_t* cr, double w, double h, const UiSprite& s);
    static void Select(cairo_t* cr, double w, double h, const Rgb& color);
};

}  // namespace gen

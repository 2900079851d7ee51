/*
 * Paints a mod's cover: the stage backdrop clipped to a rounded rectangle, then up to three band
 * members in a playing pose.
 */
#include "tools/gen/CoverPainter.h"

#include <cmath>

#include "tools/gen/BackdropPainter.h"
#include "tools/gen/CharacterPainter.h"

namespace gen {

void CoverPainter::Paint(cairo_t* cr, double w, double h, const ModRecipe& mod,
                         const std::vector<CharacterLook>& band) {
    cairo_save(cr);
    const double r = w * 0.1;
    // The four corner arcs are joined by straight lines, and the clip made from them holds until
    // the final restore.
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - r, r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - r, h - r, r, 0, M_PI / 2);
    cairo_arc(cr, r, h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, r, r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
    cairo_clip(cr);
    BackdropPainter::Paint(cr, w, h, mod.palette, mod.alternateLook);
    // Side members stand behind and smaller; the first of the band takes the middle.
    const struct {
        double x, y, scale;
        size_t member;
    } spots[] = {{-0.07, 0.2, 0.5, 1}, {0.57, 0.2, 0.5, 2}, {0.21, 0.14, 0.58, 0}};
    // The order here is the stacking order, so member 0 comes last and in front. Its box is
    // centred, as 0.21 + 0.58 / 2 = 0.5. A smaller band leaves its spots empty.
    for (const auto& s : spots) {
        if (s.member >= band.size()) continue;
        cairo_save(cr);
        cairo_translate(cr, w * s.x, h * s.y);
        CharacterPainter::Paint(cr, w * s.scale, h * s.scale * 1.25, band[s.member],
                                CharacterPainter::PerformerPose(band[s.member].instrument, 1));
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

}  // namespace gen

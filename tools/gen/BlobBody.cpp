/*
 * Paints a rounded torso in one of four shapes. Torso draws from back to front: horns for an
 * alternate look, then the body, then belly and highlight. Path only lays down the outline and
 * leaves filling and stroking to Torso.
 */
#include "tools/gen/BlobBody.h"

namespace gen::figure {

void BlobBody::Path(cairo_t* cr, int build) {
    // Higher builds wrap around: 6 draws the same shape as 2.
    switch (build % 4) {
        case 0: Oval(cr, 50, 74, 33, 40); break;
        case 1: RoundRect(cr, 18, 34, 64, 80, 20); break;
        case 2:
            cairo_move_to(cr, 50, 32);
            cairo_curve_to(cr, 74, 32, 86, 88, 82, 104);
            cairo_curve_to(cr, 78, 118, 22, 118, 18, 104);
            cairo_curve_to(cr, 14, 88, 26, 32, 50, 32);
            cairo_close_path(cr);
            break;
        default: Oval(cr, 50, 72, 28, 43); break;
    }
}

void BlobBody::Torso(cairo_t* cr, const CharacterLook& look) const {
    if (look.alternate) {  // horns behind the head
        // side mirrors one horn about x = 50, putting the tips at 24 and 76. The body painted next
        // covers their feet.
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 50 + side * 12, 38);
            cairo_curve_to(cr, 50 + side * 16, 26, 50 + side * 22, 20, 50 + side * 26, 16);
            cairo_curve_to(cr, 50 + side * 24, 26, 50 + side * 24, 34, 50 + side * 22, 42);
            cairo_close_path(cr);
            FillStroke(cr, look.accent.Mix(kDark, 0.55), look.outline);
        }
    }
    Path(cr, look.build);
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    // A lighter belly and a soft top light give the flat shape some volume.
    Oval(cr, 50, 96, 18, 13);
    SetSource(cr, look.skin.Mix(kWhite, 0.35));
    cairo_fill(cr);
    Oval(cr, 38, 44, 8, 5);
    SetSource(cr, kWhite, 0.35);
    cairo_fill(cr);
}

}  // namespace gen::figure

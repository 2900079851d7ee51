/*
 * Paints an icon in layers: a shaded badge, the character clipped to it, and for a used sound a
 * dark veil with a tick on a green disc. Sizes are fractions of w and h, so the icon scales.
 */
#include "tools/gen/IconPainter.h"

#include <cmath>

#include "tools/gen/CharacterPainter.h"

namespace gen {
namespace {

// Lays a path and leaves drawing to the caller. cairo joins successive arcs with straight lines,
// so four corners are enough. Margin and radius both follow the width: 4 and 22 for a width of
// 100.
void Badge(cairo_t* cr, double w, double h) {
    const double r = w * 0.22, m = w * 0.04;
    cairo_new_sub_path(cr);
    cairo_arc(cr, w - m - r, m + r, r, -M_PI / 2, 0);
    cairo_arc(cr, w - m - r, h - m - r, r, 0, M_PI / 2);
    cairo_arc(cr, m + r, h - m - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, m + r, m + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

}  // namespace

void IconPainter::Paint(cairo_t* cr, double w, double h, const CharacterLook& original, bool used) {
    // A copy, so greying leaves the caller's look alone.
    CharacterLook look = original;
    const Rgb grey{0.55, 0.55, 0.58};
    if (used) {
        look.skin = look.skin.Mix(grey, 0.8);
        look.accent = look.accent.Mix(grey, 0.8);
    }
    const Rgb back = used ? Rgb{0.3, 0.3, 0.33} : original.skin.Mix(Rgb{1, 1, 1}, 0.55);
    cairo_save(cr);
    Badge(cr, w, h);
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, back.r, back.g, back.b);
    cairo_pattern_add_color_stop_rgb(g, 1, back.r * 0.75, back.g * 0.75, back.b * 0.75);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    // The context holds its own reference to the pattern; this drops the one from its creation.
    cairo_pattern_destroy(g);
    // Confines the clip and the shift to the character, so the tick is placed in plain icon
    // coordinates.
    cairo_save(cr);
    cairo_clip_preserve(cr);
    // The character's upper half fills the badge: its face sits just above the middle.
    cairo_translate(cr, -w * 0.19, -h * 0.13);
    Pose pose = CharacterPainter::PerformerPose(look.instrument, 1);
    pose.blink = false;  // open eyes read better at icon size
    // The box runs from -0.19w to 1.19w, centred across the badge, and from -0.13h to 1.59h, so
    // the clip cuts off the lower body.
    CharacterPainter::Paint(cr, w * 1.38, h * 1.72, look, pose);
    cairo_restore(cr);
    cairo_set_line_width(cr, w * 0.035);
    cairo_set_source_rgb(cr, look.outline.r, look.outline.g, look.outline.b);
    cairo_stroke(cr);
    if (used) {
        // The veil goes on before the tick, which so keeps its full colours.
        Badge(cr, w, h);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        const double cx = w * 0.76, cy = h * 0.76, r = w * 0.16;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.3, 0.8, 0.4);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, w * 0.03);
        cairo_stroke(cr);
        cairo_move_to(cr, cx - r * 0.5, cy);
        // y grows downwards, so this is the low corner of the tick.
        cairo_line_to(cr, cx - r * 0.1, cy + r * 0.4);
        cairo_line_to(cr, cx + r * 0.55, cy - r * 0.4);
        cairo_set_line_width(cr, w * 0.045);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

}  // namespace gen

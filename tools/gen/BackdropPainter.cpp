/*
 * Paints a stage backdrop with cairo in opaque and translucent layers, each drawn over the ones
 * before it. Measurements are fractions of the width and height passed in, so the same scene
 * scales to any canvas. The helpers leave their own colour and line width behind in the context,
 * and Paint restores the caller's state around them.
 */
#include "tools/gen/BackdropPainter.h"

#include <cmath>

#include "tools/gen/Rng.h"

namespace gen {
namespace {

void Set(cairo_t* cr, const Rgb& c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }

void Sky(cairo_t* cr, double h, const Palette& p) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(g, 0, p.skyTop.r, p.skyTop.g, p.skyTop.b);
    cairo_pattern_add_color_stop_rgb(g, 0.7, p.skyBottom.r, p.skyBottom.g, p.skyBottom.b);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

void NightSky(cairo_t* cr, double w, double h, const Palette& p) {
    Rng rng(7);
    // Star centres stay within the top 60% of the height, just above the floor, which begins at
    // 62%.
    for (int i = 0; i < 60; ++i) {
        cairo_arc(cr, rng.Range(0, w), rng.Range(0, h * 0.6), rng.Range(0.6, 2.0) * w / 540, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 0.9, rng.Range(0.4, 0.9));
        cairo_fill(cr);
    }
    const double mx = w * 0.76, my = h * 0.14, r = w * 0.09;
    cairo_arc(cr, mx, my, r, 0, 2 * M_PI);
    cairo_set_source_rgb(cr, 0.98, 0.96, 0.8);
    cairo_fill(cr);
    // A second disc in the sky's top colour covers the moon's right side and leaves a crescent. It
    // is paint, not a cut-out, so stars under it vanish too.
    cairo_arc(cr, mx + r * 0.45, my - r * 0.2, r * 0.85, 0, 2 * M_PI);
    Set(cr, p.skyTop);
    cairo_fill(cr);
}

void Spotlights(cairo_t* cr, double w, double h, const Palette& p) {
    for (int i = 0; i < 3; ++i) {
        const double top = w * (0.2 + 0.3 * i);
        cairo_move_to(cr, top - w * 0.03, 0);
        cairo_line_to(cr, top + w * 0.03, 0);
        // The i term swings the beams inwards: the first runs from 0.2 w at the top to 0.18-0.42 w
        // at the foot, the last from 0.8 w to 0.54-0.78 w. Neighbouring feet overlap, and look
        // brighter there because the alphas build up.
        cairo_line_to(cr, top + w * 0.22 - i * w * 0.12, h * 0.82);
        cairo_line_to(cr, top - w * 0.02 - i * w * 0.12, h * 0.82);
        cairo_close_path(cr);
        Set(cr, p.accent, 0.12);
        cairo_fill(cr);
    }
}

void Curtains(cairo_t* cr, double w, double h, const Palette& p) {
    const Rgb cloth = p.accent.Mix(Rgb{0.5, 0.05, 0.15}, 0.7).Scaled(0.8);
    for (double side : {0.0, 1.0}) {
        const double edge = side == 0 ? 0 : w;
        // Flipping the sign mirrors one outline, so both curtains hang inwards from their own
        // edge.
        const double dir = side == 0 ? 1 : -1;
        cairo_move_to(cr, edge, 0);
        cairo_line_to(cr, edge + dir * w * 0.16, 0);
        cairo_curve_to(cr, edge + dir * w * 0.1, h * 0.3, edge + dir * w * 0.14, h * 0.5, edge + dir * w * 0.06,
                       h * 0.8);
        cairo_line_to(cr, edge, h * 0.8);
        cairo_close_path(cr);
        Set(cr, cloth);
        cairo_fill(cr);
    }
    cairo_rectangle(cr, 0, 0, w, h * 0.035);
    Set(cr, cloth.Scaled(0.8));
    cairo_fill(cr);
}

void Floor(cairo_t* cr, double w, double h, const Palette& p) {
    const double top = h * 0.62;
    cairo_rectangle(cr, 0, top, w, h - top);
    Set(cr, p.floor);
    cairo_fill(cr);
    cairo_set_line_width(cr, w / 270);
    for (int i = 1; i < 7; ++i) {
        // Squaring i / 7 crowds the lines towards the back for perspective: the first lies 1/49 of
        // the way down the floor, the sixth 36/49.
        const double y = top + (h - top) * (i / 7.0) * (i / 7.0) * 1.0;
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    Set(cr, p.floor.Scaled(0.75));
    cairo_stroke(cr);
    cairo_rectangle(cr, 0, top - h * 0.012, w, h * 0.012);
    Set(cr, p.accent, 0.8);
    cairo_fill(cr);
}

}  // namespace

void BackdropPainter::Paint(cairo_t* cr, double w, double h, const Palette& palette, bool alternate) {
    cairo_save(cr);
    // The order matters: the floor hides the lower ends of the beams, and the curtains must come
    // last to hang in front of everything.
    Sky(cr, h, palette);
    if (alternate) NightSky(cr, w, h, palette);
    Spotlights(cr, w, h, palette);
    Floor(cr, w, h, palette);
    Curtains(cr, w, h, palette);
    cairo_restore(cr);
}

}  // namespace gen

/*
 * Draws one interface sprite with cairo, chosen by its glyph name. Paint rejects unknown names,
 * then sends shapes that fill the sprite's own width and height to Panel and symbols to Button,
 * which sets up a centred square of 100 by 100 units before calling Glyph. Paint's save and
 * restore bracket all of this, so the helpers may change scale, colour and pen freely. Cairo's
 * path is not part of that saved state: a helper must use up its path with a final fill or stroke,
 * or the next shape would inherit it.
 */
#include "tools/gen/UiPainter.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <stdexcept>

#include "tools/gen/CairoKit.h"

namespace gen {
namespace {

// These names must match the branches of Glyph. One listed here without a branch would pass Knows
// and draw no symbol, with no error.
const std::set<std::string> kGlyphs = {"sun",  "moon", "play",  "pause", "home", "clear", "listen", "mute", "out",
                                       "lock", "ad",   "close", "star",  "hot",  "check", "gear",   "plus", "wait"};
// Membership here decides the route in Paint. In Panel, names without a branch of their own share
// the last one, a filled and outlined box.
const std::set<std::string> kPanels = {"panel", "bar", "circle", "select", "tip", "frame", "ring"};

// Only lays the path; the caller fills it. Corners alternate between the outer and inner radius,
// starting at the top because y grows downwards: 5 points give 10 corners, 36 degrees apart.
void Star(cairo_t* cr, double cx, double cy, double outer, double inner, int points) {
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        if (i == 0) cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

}  // namespace

bool UiPainter::Knows(const std::string& glyph) { return kGlyphs.count(glyph) || kPanels.count(glyph); }

void UiPainter::Paint(cairo_t* cr, double w, double h, const UiSprite& s) {
    // Checked before cairo_save, so the exception leaves the context's save stack balanced.
    if (!Knows(s.glyph)) throw std::invalid_argument("unknown glyph '" + s.glyph + "'");
    cairo_save(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (kPanels.count(s.glyph)) Panel(cr, w, h, s);
    else Button(cr, w, h, s);
    cairo_restore(cr);
}

void UiPainter::Panel(cairo_t* cr, double w, double h, const UiSprite& s) {
    const double m = 2;
    if (s.glyph == "circle") {
        cairo_arc(cr, w / 2, h / 2, std::min(w, h) / 2 - m, 0, 2 * M_PI);
        SetSource(cr, s.color);
        cairo_fill(cr);
    } else if (s.glyph == "select") {
        Select(cr, w, h, s.color);
    } else if (s.glyph == "ring") {
        // Outline only: it goes round something that must stay visible.
        const double line = std::min(w, h) * 0.05;
        // Insetting by the full line width leaves half a line clear outside: a 100 by 100 sprite
        // has a line of 5, covering 2.5 to 7.5 from the edge.
        RoundRect(cr, line, line, w - 2 * line, h - 2 * line, std::min(w, h) * 0.2);
        SetSource(cr, s.color);
        cairo_set_line_width(cr, line);
        cairo_stroke(cr);
    } else if (s.glyph == "tip") {
        RoundRect(cr, m, m, w - 2 * m, h - 2 * m, h / 2);
        // A fixed translucent dark; the sprite's own colour is not used for this shape.
        cairo_set_source_rgba(cr, 0.05, 0.04, 0.08, 0.8);
        cairo_fill(cr);
    } else {
        const double r = s.glyph == "bar" ? h / 2 : std::min(w, h) * 0.18;
        RoundRect(cr, m, m, w - 2 * m, h - 2 * m, r);
        SetSource(cr, s.color);
        // Preserving the path lets the outline follow the same box. It is stroked after the fill,
        // which would otherwise cover its inner half.
        cairo_fill_preserve(cr);
        SetSource(cr, s.color.Scaled(0.6));
        cairo_set_line_width(cr, s.glyph == "frame" ? 6 : 3);
        cairo_stroke(cr);
    }
}

// A drop target: a glow over the whole character and a bright ring on the floor at its feet, so
// some of it shows round the icon held over it.
void UiPainter::Select(cairo_t* cr, double w, double h, const Rgb& c) {
    // The floor ring takes the bottom 22 percent. With h = 400 that is 88, from 312 down to 400,
    // while the glow runs from 0 to about 343, so the two overlap and leave no gap.
    const double ringH = h * 0.22;
    cairo_save(cr);
    cairo_translate(cr, w / 2, (h - ringH) * 0.55);
    // The glow is built as a unit circle and stretched, which turns both the gradient and its
    // outline into an ellipse as wide as the sprite.
    cairo_scale(cr, w / 2, (h - ringH) * 0.55);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, 0.55);
    cairo_pattern_add_color_stop_rgba(g, 0.75, c.r, c.g, c.b, 0.35);
    // Full transparency at the rim makes the glow fade out instead of ending in a visible edge.
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    // Releases this function's own reference; the context holds another for as long as the pattern
    // is its source.
    cairo_pattern_destroy(g);
    cairo_restore(cr);

    const double line = ringH * 0.16;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h - ringH / 2);
    // The radii are shortened by a whole line width, so the stroke's outer half stays inside the
    // sprite.
    cairo_scale(cr, w / 2 - line, ringH / 2 - line);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    // The scale is undone before stroking. The path keeps its ellipse, but the pen is round again;
    // under the stretched scale the line would be far thicker at the sides than at the top and
    // bottom.
    cairo_restore(cr);
    SetSource(cr, c, 0.45);
    cairo_fill_preserve(cr);
    SetSource(cr, c.Mix({1, 1, 1}, 0.5));
    cairo_set_line_width(cr, line);
    cairo_stroke(cr);
}

void UiPainter::Button(cairo_t* cr, double w, double h, const UiSprite& s) {
    const double size = std::min(w, h);
    // Centres the square on the longer side: a 200 by 100 sprite has a size of 100 and is shifted
    // 50 to the right. The shift must come before the scale, as it is in sprite units.
    cairo_translate(cr, (w - size) / 2, (h - size) / 2);
    cairo_scale(cr, size / 100, size / 100);
    if (s.round) {
        // The shadow sits 3 units lower than the face, so only its lower rim shows. The face with
        // its outline spans 1 to 97 and the shadow ends at 98, all within the 100 units.
        cairo_arc(cr, 50, 52, 46, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
        cairo_fill(cr);
        cairo_arc(cr, 50, 49, 46, 0, 2 * M_PI);
        SetSource(cr, s.background);
        cairo_fill_preserve(cr);
        SetSource(cr, s.color, 0.9);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
    }
    Glyph(cr, s.glyph, s.color, s.background);
}

// Coordinates are in Button's 100-unit square. Holes are not erased but painted over in the back
// colour, so they match the surroundings only where that colour lies behind the symbol.
void UiPainter::Glyph(cairo_t* cr, const std::string& g, const Rgb& c, const Rgb& back) {
    SetSource(cr, c);
    cairo_set_line_width(cr, 8);
    if (g == "sun") {
        cairo_arc(cr, 50, 50, 16, 0, 2 * M_PI);
        cairo_fill(cr);
        for (int i = 0; i < 8; ++i) {
            const double a = i * M_PI / 4;
            // Rays run from radius 24 to 33. The round caps add 4 at either end, which still
            // leaves 4 units between a ray and the disc of radius 16.
            cairo_move_to(cr, 50 + 24 * std::cos(a), 50 + 24 * std::sin(a));
            cairo_line_to(cr, 50 + 33 * std::cos(a), 50 + 33 * std::sin(a));
        }
        cairo_stroke(cr);
    } else if (g == "moon") {
        cairo_arc(cr, 50, 50, 28, 0, 2 * M_PI);
        cairo_fill(cr);
        // A smaller disc, moved up and to the right, covers part of the first and leaves a
        // crescent. The source must then return to the symbol's colour for the star.
        cairo_arc(cr, 62, 42, 24, 0, 2 * M_PI);
        SetSource(cr, back);
        cairo_fill(cr);
        SetSource(cr, c);
        Star(cr, 70, 66, 7, 3, 4);
        cairo_fill(cr);
    } else if (g == "play") {
        cairo_move_to(cr, 38, 28);
        cairo_line_to(cr, 74, 50);
        cairo_line_to(cr, 38, 72);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "pause") {
        RoundRect(cr, 32, 28, 13, 44, 4);
        RoundRect(cr, 55, 28, 13, 44, 4);
        cairo_fill(cr);
    } else if (g == "wait") {
        // An hourglass: the sound comes in when the sand has run, at the next loop.
        cairo_move_to(cr, 30, 24);
        cairo_line_to(cr, 70, 24);
        cairo_move_to(cr, 30, 76);
        cairo_line_to(cr, 70, 76);
        cairo_stroke(cr);
        // The walls come within 8 units of each other at the neck. A pen of 5 leaves 3 of them
        // open, where the default 8 would close it.
        cairo_set_line_width(cr, 5);
        cairo_move_to(cr, 36, 28);
        cairo_line_to(cr, 64, 28);
        cairo_curve_to(cr, 64, 44, 54, 46, 54, 50);
        cairo_curve_to(cr, 54, 54, 64, 56, 64, 72);
        cairo_line_to(cr, 36, 72);
        cairo_curve_to(cr, 36, 56, 46, 54, 46, 50);
        cairo_curve_to(cr, 46, 46, 36, 44, 36, 28);
        cairo_close_path(cr);
        cairo_stroke(cr);
        cairo_move_to(cr, 42, 36);
        cairo_line_to(cr, 58, 36);
        cairo_line_to(cr, 50, 46);
        cairo_close_path(cr);
        cairo_move_to(cr, 50, 58);
        cairo_line_to(cr, 60, 68);
        cairo_line_to(cr, 40, 68);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "home") {
        cairo_move_to(cr, 50, 24);
        cairo_line_to(cr, 76, 48);
        cairo_line_to(cr, 68, 48);
        cairo_line_to(cr, 68, 74);
        cairo_line_to(cr, 32, 74);
        cairo_line_to(cr, 32, 48);
        cairo_line_to(cr, 24, 48);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "clear") {
        // Cairo's angles grow clockwise on screen, so this sweeps 315 degrees from the upper right
        // and leaves a 45 degree gap at the top. The arrowhead below covers the arc's start.
        cairo_arc(cr, 50, 50, 22, -M_PI * 0.35, M_PI * 1.4);
        cairo_stroke(cr);
        cairo_move_to(cr, 62, 22);
        cairo_line_to(cr, 70, 36);
        cairo_line_to(cr, 54, 38);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "listen") {
        // From pi to 2 pi is the upper half circle. Its ends at x = 28 and x = 72 land inside the
        // two ear cups.
        cairo_arc(cr, 50, 54, 22, M_PI, 2 * M_PI);
        cairo_stroke(cr);
        RoundRect(cr, 24, 52, 12, 22, 5);
        RoundRect(cr, 64, 52, 12, 22, 5);
        cairo_fill(cr);
    } else if (g == "mute") {
        cairo_move_to(cr, 24, 42);
        cairo_line_to(cr, 36, 42);
        cairo_line_to(cr, 52, 28);
        cairo_line_to(cr, 52, 72);
        cairo_line_to(cr, 36, 58);
        cairo_line_to(cr, 24, 58);
        cairo_close_path(cr);
        cairo_fill(cr);
        // A thinner pen keeps the cross apart from the speaker, whose right edge is at 52.
        cairo_set_line_width(cr, 6);
        cairo_move_to(cr, 60, 40);
        cairo_line_to(cr, 76, 60);
        cairo_move_to(cr, 76, 40);
        cairo_line_to(cr, 60, 60);
        cairo_stroke(cr);
    } else if (g == "out" || g == "close") {
        cairo_move_to(cr, 33, 33);
        cairo_line_to(cr, 67, 67);
        cairo_move_to(cr, 67, 33);
        cairo_line_to(cr, 33, 67);
        cairo_stroke(cr);
    } else if (g == "lock") {
        // The shackle's round caps reach down to 45.5, past the top of the body at 44, so the two
        // join without a gap.
        cairo_arc(cr, 50, 42, 13, M_PI, 2 * M_PI);
        cairo_set_line_width(cr, 7);
        cairo_stroke(cr);
        RoundRect(cr, 30, 44, 40, 30, 6);
        cairo_fill(cr);
    } else if (g == "ad") {
        RoundRect(cr, 22, 30, 56, 40, 8);
        cairo_fill(cr);
        cairo_move_to(cr, 44, 40);
        cairo_line_to(cr, 60, 50);
        cairo_line_to(cr, 44, 60);
        cairo_close_path(cr);
        SetSource(cr, back);
        cairo_fill(cr);
    } else if (g == "star") {
        // The centre is 2 units low on purpose: a five-pointed star reaches 30 above its centre
        // but only about 24 below, so this balances it in the square.
        Star(cr, 50, 52, 30, 13, 5);
        cairo_fill(cr);
    } else if (g == "hot") {
        // One closed outline that ends where it began; the dip between (42, 38) and (52, 48) forms
        // the notch between two tongues of flame.
        cairo_move_to(cr, 50, 20);
        cairo_curve_to(cr, 70, 40, 76, 54, 70, 66);
        cairo_curve_to(cr, 64, 80, 36, 80, 30, 66);
        cairo_curve_to(cr, 26, 54, 36, 46, 42, 38);
        cairo_curve_to(cr, 44, 48, 48, 50, 52, 48);
        cairo_curve_to(cr, 54, 38, 52, 28, 50, 20);
        cairo_close_path(cr);
        cairo_fill(cr);
    } else if (g == "check") {
        cairo_move_to(cr, 30, 52);
        cairo_line_to(cr, 44, 66);
        cairo_line_to(cr, 72, 36);
        cairo_stroke(cr);
    } else if (g == "gear") {
        // With the inner radius close to the outer, 22 against 30, the eight points read as teeth.
        // The hub is painted afterwards, or the fill would hide it.
        Star(cr, 50, 50, 30, 22, 8);
        cairo_fill(cr);
        cairo_arc(cr, 50, 50, 10, 0, 2 * M_PI);
        SetSource(cr, back);
        cairo_fill(cr);
    } else if (g == "plus") {
        cairo_move_to(cr, 50, 30);
        cairo_line_to(cr, 50, 70);
        cairo_move_to(cr, 30, 50);
        cairo_line_to(cr, 70, 50);
        cairo_stroke(cr);
    }
}

}  // namespace gen

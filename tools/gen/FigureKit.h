#pragma once
#include <cairo.h>
#include <cmath>

#include "tools/gen/CairoKit.h"

// Drawing helpers of the band characters, in their 100 x 125 design space.
namespace gen::figure {

constexpr double kLine = 3.2;
inline const Rgb kWhite{1, 1, 1};
inline const Rgb kDark{0.12, 0.08, 0.14};
inline const Rgb kGold{1.0, 0.78, 0.25};
inline const Rgb kSteel{0.7, 0.74, 0.8};

struct Point {
    double x, y;
};

inline void FillStroke(cairo_t* cr, const Rgb& fill, const Rgb& line, double width = kLine) {
    SetSource(cr, fill);
    cairo_fill_preserve(cr);
    SetSource(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

inline void Oval(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

// The current path as a thick stroke of fill with an outline around it, like a limb or a stem.
inline void Tube(cairo_t* cr, double width, const Rgb& fill, const Rgb& line) {
    SetSource(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    SetSource(cr, fill);
    cairo_set_line_width(cr, std::max(width - 2 * kLine + 1, 1.0));
    cairo_stroke(cr);
}

inline void Line(cairo_t* cr, const Rgb& c, double width) {
    SetSource(cr, c);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// A point at angle a (radians, 0 pointing right, clockwise on screen) and radius r around c.
inline Point Around(Point c, double r, double a) { return {c.x + r * std::cos(a), c.y + r * std::sin(a)}; }

}  // namespace gen::figure

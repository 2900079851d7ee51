/*
 * Draws the parts of a moth with cairo, in a space whose vertical middle line is x = 50. Paired
 * parts are drawn once per side, with side as -1 or 1 multiplying the distance from that line. The
 * look supplies the colours and a build number, which Wing and Antenna both reduce modulo 4 so
 * that wing shape and antenna size stay matched. Within each part, later shapes cover earlier
 * ones, so the drawing order matters.
 */
#include "tools/gen/MothBody.h"

namespace gen::figure {

void MothBody::Wing(cairo_t* cr, const CharacterLook& look, double side) {
    const int build = look.build % 4;
    // In distances from the middle, so one path serves both sides.
    auto to = [cr, side](double dx, double y) { cairo_line_to(cr, 50 + side * dx, y); };
    auto curve = [cr, side](double x1, double y1, double x2, double y2, double x3, double y3) {
        cairo_curve_to(cr, 50 + side * x1, y1, 50 + side * x2, y2, 50 + side * x3, y3);
    };
    cairo_save(cr);
    // Moving the pivot (50, 70) to the origin and back makes the wing shrink towards the body
    // instead of sliding away. The eye spot's centre on the right, (80, 44), lands at about (73.4,
    // 48.7).
    if (build == 3) {  // small wings
        cairo_translate(cr, 50, 70);
        cairo_scale(cr, 0.78, 0.82);
        cairo_translate(cr, -50, -70);
    }
    const Rgb wing = look.skin.Mix(kWhite, 0.3), edge = look.skin.Scaled(0.72);
    // Hind wing first, so the fore wing overlaps it.
    cairo_new_path(cr);
    // With no current point, cairo_line_to acts as a move. Each shape here relies on the
    // cairo_new_path before it; without that, a line would run in from the last shape.
    to(4, 78);
    if (build == 2) {  // long tails
        curve(24, 80, 38, 94, 30, 104);
        curve(26, 110, 26, 118, 32, 124);
        curve(18, 120, 8, 108, 4, 96);
    } else {
        curve(26, 80, 44, 96, 36, 108);
        curve(28, 118, 12, 110, 4, 96);
    }
    cairo_close_path(cr);
    FillStroke(cr, edge, look.outline);
    cairo_new_path(cr);
    if (build == 1) {  // pointed fore wings
        to(6, 62);
        curve(18, 36, 36, 16, 50, 12);
        curve(46, 36, 40, 64, 28, 76);
    } else {
        to(6, 60);
        curve(20, 30, 40, 14, 48, 22);
        curve(52, 40, 46, 70, 30, 78);
    }
    // Both fore wing shapes share this lower edge, so each variant must end its last curve where
    // this one can continue. Closing the path then draws the straight edge along the body.
    curve(20, 82, 10, 80, 4, 76);
    cairo_close_path(cr);
    FillStroke(cr, wing, look.outline);
    const Point spot{50 + side * 30, 44};
    Oval(cr, spot.x, spot.y, 8, 8);
    FillStroke(cr, look.accent, look.outline, 2);
    Oval(cr, spot.x, spot.y, 3.5, 3.5);
    SetSource(cr, kDark);
    cairo_fill(cr);
    cairo_new_path(cr);
    to(14, 70);  // a vein
    curve(26, 64, 36, 62, 44, 60);
    Line(cr, edge, 2);
    cairo_restore(cr);
}

// Build 3 enlarges the antennae by 1.3 to go with its small wings: the right tip moves from (76,
// 8) to (83.8, -1.6), slightly above y = 0.
void MothBody::Antenna(cairo_t* cr, const CharacterLook& look, double side) {
    const double big = look.build % 4 == 3 ? 1.3 : 1;
    const Point base{50 + side * 7, 40}, tip{50 + side * 26 * big, 40 - 32 * big};
    // A feather: a narrow leaf with barbs across it.
    const double dx = tip.x - base.x, dy = tip.y - base.y, len = std::hypot(dx, dy);
    // A vector at right angles to the base-to-tip line, 6 units long before scaling. For the
    // normal right antenna, dx = 26 and dy = -32 give about (4.7, 3.8). Adding it shapes one edge
    // of the leaf and subtracting it the other.
    const double nx = -dy / len * 6 * big, ny = dx / len * 6 * big;
    cairo_move_to(cr, base.x, base.y);
    cairo_curve_to(cr, base.x + dx * 0.3 + nx, base.y + dy * 0.3 + ny, tip.x + nx, tip.y + ny, tip.x, tip.y);
    cairo_curve_to(cr, tip.x - nx, tip.y - ny, base.x + dx * 0.3 - nx, base.y + dy * 0.3 - ny, base.x, base.y);
    cairo_close_path(cr);
    FillStroke(cr, look.skin.Scaled(0.8), look.outline, 2);
    // Barbs sit at 0.2, 0.4, 0.6 and 0.8 of the length, leaving base and tip bare. They collect in
    // one path for the single Line call.
    for (int k = 1; k <= 4; ++k) {
        const double t = k / 5.0;
        const Point p{base.x + dx * t, base.y + dy * t};
        cairo_move_to(cr, p.x - nx * 0.8, p.y - ny * 0.8);
        cairo_line_to(cr, p.x + nx * 0.8, p.y + ny * 0.8);
    }
    Line(cr, look.outline, 1.4);
}

void MothBody::Back(cairo_t* cr, const CharacterLook& look) const {
    // Both wings come before either antenna, so a wing can't cover an antenna.
    for (double side : {-1.0, 1.0}) Wing(cr, look, side);
    for (double side : {-1.0, 1.0}) Antenna(cr, look, side);
}

void MothBody::Legs(cairo_t* cr, const CharacterLook& look) const {
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 50 + side * 8, 104);
        cairo_line_to(cr, 50 + side * 12, 119);
        Tube(cr, 7, look.skin.Scaled(0.7), look.outline);
        Oval(cr, 50 + side * 14, 119, 6, 3);
        FillStroke(cr, look.skin.Scaled(0.7), look.outline, kLine * 0.8);
    }
}

void MothBody::Torso(cairo_t* cr, const CharacterLook& look) const {
    // A fuzzy outline: little bumps all round the body.
    const Point c{50, 74};
    // Each bump spans 15 degrees. Its ends lie on an 18 by 35 ellipse and both control points
    // share one spot on a 22 by 40 ellipse. The curve goes three quarters of the way to that spot,
    // so bumps reach about 21 at the sides.
    const int bumps = 24;
    for (int k = 0; k < bumps; ++k) {
        const double a0 = k * 2 * M_PI / bumps, a1 = (k + 1) * 2 * M_PI / bumps, am = (a0 + a1) / 2;
        const Point p0{c.x + std::cos(a0) * 18, c.y + std::sin(a0) * 35};
        const Point p1{c.x + std::cos(a1) * 18, c.y + std::sin(a1) * 35};
        const Point out{c.x + std::cos(am) * 22, c.y + std::sin(am) * 40};
        // Only the first bump moves the pen; the rest continue from the previous end, which makes
        // one closed outline that can be filled.
        if (k == 0) cairo_move_to(cr, p0.x, p0.y);
        cairo_curve_to(cr, out.x, out.y, out.x, out.y, p1.x, p1.y);
    }
    cairo_close_path(cr);
    FillStroke(cr, look.skin, look.outline, kLine * 1.1);
    for (double y : {96.0, 103.0}) {  // abdomen stripes
        cairo_move_to(cr, 50 - 16, y);
        cairo_curve_to(cr, 44, y + 4, 56, y + 4, 50 + 16, y);
    }
    Line(cr, look.skin.Scaled(0.75), 2.5);
    Oval(cr, 50, 84, 14, 6);  // a pale fluffy chest
    SetSource(cr, look.skin.Mix(kWhite, 0.55));
    cairo_fill(cr);
    Oval(cr, 40, 46, 7, 4);
    SetSource(cr, kWhite, 0.35);
    cairo_fill(cr);
}

void MothBody::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    Tube(cr, 8, look.skin.Scaled(0.85), look.outline);
    // The hand comes after the arm tube, so it covers the tube's end.
    Hand(cr, look.skin.Mix(kWhite, 0.4), look, h, 5.5);
}

}  // namespace gen::figure

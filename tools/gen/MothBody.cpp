#include "tools/gen/MothBody.h"

namespace gen::figure {

void MothBody::Wing(cairo_t* cr, const CharacterLook& look, double side) {
    const int build = look.build % 4;
    const double reach = build == 3 ? 30 : build == 1 ? 48 : 46;  // tip distance from the middle
    const double tipY = build == 1 ? 18 : build == 3 ? 44 : 26;
    auto x = [side](double dx) { return 50 + side * dx; };
    const Rgb wing = look.skin.Mix(kWhite, 0.3), edge = look.skin.Scaled(0.72);
    // Hind wing first, so the fore wing overlaps it.
    cairo_move_to(cr, x(6), 84);
    if (build == 2) {
        cairo_curve_to(cr, x(reach * 0.7), 80, x(reach * 0.75), 100, x(reach * 0.55), 104);
        cairo_curve_to(cr, x(reach * 0.5), 110, x(reach * 0.5), 116, x(reach * 0.6), 122);
        cairo_curve_to(cr, x(reach * 0.3), 118, x(14), 108, x(6), 96);
    } else {
        cairo_curve_to(cr, x(reach * 0.8), 80, x(reach * 0.85), 108, x(reach * 0.5), 110);
        cairo_curve_to(cr, x(reach * 0.3), 112, x(12), 104, x(6), 96);
    }
    cairo_close_path(cr);
    FillStroke(cr, edge, look.outline);
    cairo_move_to(cr, x(8), 66);
    if (build == 1)
        cairo_curve_to(cr, x(20), 40, x(reach * 0.7), tipY, x(reach), tipY);
    else
        cairo_curve_to(cr, x(14), 30, x(reach * 0.8), tipY - 6, x(reach), tipY + 6);
    cairo_curve_to(cr, x(reach + 4), tipY + 30, x(reach * 0.8), 80, x(8), 86);
    cairo_close_path(cr);
    FillStroke(cr, wing, look.outline);
    const Point spot{x(reach * 0.6), tipY + 22};
    Oval(cr, spot.x, spot.y, 7, 7);
    FillStroke(cr, look.accent, look.outline, 2);
    Oval(cr, spot.x, spot.y, 3, 3);
    SetSource(cr, kDark);
    cairo_fill(cr);
    cairo_move_to(cr, x(reach * 0.35), tipY + 8);  // a vein
    cairo_curve_to(cr, x(reach * 0.5), tipY + 12, x(reach * 0.7), tipY + 4, x(reach * 0.85), tipY + 6);
    Line(cr, edge, 2);
}

void MothBody::Antenna(cairo_t* cr, const CharacterLook& look, double side) {
    const double big = look.build % 4 == 3 ? 1.35 : 1;
    const Point base{50 + side * 8, 38}, tip{50 + side * 24 * big, 38 - 30 * big};
    cairo_move_to(cr, base.x, base.y);
    cairo_curve_to(cr, base.x + side * 2, base.y - 14 * big, tip.x - side * 8, tip.y + 6, tip.x, tip.y);
    Line(cr, look.outline, 2.5);
    // A feather: barbs along the shaft, on the outer side.
    for (int k = 1; k <= 5; ++k) {
        const double t = k / 6.0;
        const Point p{base.x + (tip.x - base.x) * t, base.y + (tip.y - base.y) * t};
        cairo_move_to(cr, p.x, p.y);
        cairo_line_to(cr, p.x + side * 7 * big, p.y + 2);
    }
    Line(cr, look.outline, 2);
}

void MothBody::Back(cairo_t* cr, const CharacterLook& look) const {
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
    Oval(cr, 50, 74, 24, 36);
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    for (double y : {98.0, 104.0}) {  // abdomen stripes
        cairo_move_to(cr, 50 - 15, y);
        cairo_curve_to(cr, 44, y + 4, 56, y + 4, 50 + 15, y);
    }
    Line(cr, look.skin.Scaled(0.75), 2.5);
    // A fluffy ruff under the face.
    const Rgb fluff = look.skin.Mix(kWhite, 0.6);
    for (int k = 0; k < 7; ++k) {
        const double a = M_PI * (0.15 + 0.7 * k / 6.0);
        Oval(cr, 50 + std::cos(a) * 22, 72 + std::sin(a) * 14, 6.5, 6);
        FillStroke(cr, fluff, look.outline, 1.8);
    }
    Oval(cr, 40, 46, 7, 4);
    SetSource(cr, kWhite, 0.35);
    cairo_fill(cr);
}

void MothBody::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    Tube(cr, 8, look.skin.Scaled(0.85), look.outline);
    Hand(cr, look.skin.Mix(kWhite, 0.4), look, h, 5.5);
}

}  // namespace gen::figure

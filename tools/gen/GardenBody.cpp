/*
 * Draws four plant characters, chosen by build modulo 4: daisy 0, tulip 1, sprouting bean 2 and
 * mushroom 3. Parts are painted one by one, so later shapes cover earlier ones. The shapes of
 * Back, Legs and Torso overlap and count on being painted in that order. Face and HatShift use the
 * same build numbers and must follow any change to them.
 */
#include "tools/gen/GardenBody.h"

namespace gen::figure {

Rgb GardenBody::Leaf(const CharacterLook& look) { return Tint(look, Rgb{0.36, 0.72, 0.3}); }

// Leaves a closed path for the caller to fill. Base and tip must differ, because the length
// divides. The control points lie half of width to each side, so the curve itself bulges to three
// quarters of width: 21 gives about 16.
void GardenBody::LeafShape(cairo_t* cr, Point b, Point t, double width) {
    const double dx = t.x - b.x, dy = t.y - b.y, len = std::hypot(dx, dy);
    // The normal to the leaf's axis, half of width long: from (0,0) to (10,0) with width 4 it is
    // (0,2).
    const double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    cairo_move_to(cr, b.x, b.y);
    cairo_curve_to(cr, b.x + dx * 0.3 + nx, b.y + dy * 0.3 + ny, b.x + dx * 0.7 + nx, b.y + dy * 0.7 + ny, t.x, t.y);
    cairo_curve_to(cr, b.x + dx * 0.7 - nx, b.y + dy * 0.7 - ny, b.x + dx * 0.3 - nx, b.y + dy * 0.3 - ny, b.x, b.y);
    cairo_close_path(cr);
}

void GardenBody::Back(cairo_t* cr, const CharacterLook& look) const {
    const Rgb petal = look.skin.Mix(kWhite, 0.25);
    switch (look.build % 4) {
        case 0:  // a ring of petals around the face
            for (int k = 0; k < 11; ++k) {
                // Starts at minus a quarter turn, which is straight up, so the first petal runs
                // from (50,30) to (50,0).
                const double a = -M_PI / 2 + k * 2 * M_PI / 11;
                LeafShape(cr, Around({50, 42}, 12, a), Around({50, 42}, 42, a), 21);
                FillStroke(cr, petal, look.outline, kLine * 0.9);
            }
            break;
        case 2:  // a sprout's two leaves
            // The stem's foot at y 42 lies inside the bean, whose top is at y 34, so Torso hides
            // the joint.
            cairo_move_to(cr, 50, 42);
            cairo_curve_to(cr, 48, 32, 52, 26, 50, 18);
            Tube(cr, 7, Leaf(look), look.outline);
            LeafShape(cr, {50, 20}, {12, 10}, 20);
            FillStroke(cr, Leaf(look), look.outline);
            LeafShape(cr, {50, 20}, {88, 2}, 24);
            FillStroke(cr, Leaf(look), look.outline);
            break;
        default: break;
    }
}

// The legs start at y 100, inside each build's lower body, so their tops disappear once Torso is
// painted over them.
void GardenBody::Legs(cairo_t* cr, const CharacterLook& look) const {
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 50 + side * 10, 100);
        cairo_line_to(cr, 50 + side * 12, 116);
        Tube(cr, 9, Leaf(look), look.outline);
        LeafShape(cr, {50 + side * 6, 119}, {50 + side * 26, 117}, 9);  // leafy feet
        FillStroke(cr, Leaf(look), look.outline, kLine * 0.8);
    }
}

void GardenBody::Tulip(cairo_t* cr, const CharacterLook& look) {
    cairo_move_to(cr, 20, 26);
    cairo_curve_to(cr, 14, 66, 30, 90, 50, 90);
    cairo_curve_to(cr, 70, 90, 86, 66, 80, 26);
    cairo_line_to(cr, 64, 40);
    cairo_line_to(cr, 50, 18);
    cairo_line_to(cr, 36, 40);
    cairo_close_path(cr);
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    // Both edges start at the notches between the petal tips, so they move with the outline above.
    cairo_move_to(cr, 36, 40);  // the inner petals' edges
    cairo_curve_to(cr, 34, 60, 40, 76, 46, 86);
    cairo_move_to(cr, 64, 40);
    cairo_curve_to(cr, 66, 60, 60, 76, 54, 86);
    Line(cr, look.skin.Scaled(0.75), 2);
}

void GardenBody::Mushroom(cairo_t* cr, const CharacterLook& look) {
    const Rgb stem = Tint(look, Rgb{0.97, 0.93, 0.84});
    // The stem goes first: the cap's rim sags to about y 48 in the middle and covers the stem's
    // top edge.
    RoundRect(cr, 28, 40, 44, 70, 16);
    FillStroke(cr, stem, look.outline, kLine * 1.2);
    cairo_move_to(cr, 6, 44);
    cairo_curve_to(cr, 6, 8, 94, 8, 94, 44);
    cairo_curve_to(cr, 70, 50, 30, 50, 6, 44);
    cairo_close_path(cr);
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    for (const Point p : {Point{28, 30}, Point{52, 20}, Point{74, 32}, Point{44, 38}}) {
        Oval(cr, p.x, p.y, 5, 4);
        SetSource(cr, kWhite, 0.9);
        cairo_fill(cr);
    }
}

// A daisy holds its bloom high on a stem, with a collar of leaves for shoulders.
void GardenBody::Daisy(cairo_t* cr, const CharacterLook& look) {
    // The stem's ends need no finish: the bloom reaches down to y 65 and the oval at the foot up
    // to y 93.
    cairo_move_to(cr, 50, 62);
    cairo_line_to(cr, 50, 104);
    Tube(cr, 9, Leaf(look), look.outline);
    Oval(cr, 50, 102, 15, 9);
    FillStroke(cr, Leaf(look), look.outline);
    for (double side : {-1.0, 1.0}) {
        LeafShape(cr, {50, 92}, {50 + side * 22, 80}, 12);
        FillStroke(cr, Leaf(look), look.outline);
    }
    // The disc covers the inner ends of the petals from Back, which reach 42 from the same centre.
    Oval(cr, 50, 42, 25, 23);
    FillStroke(cr, Tint(look, Rgb{1.0, 0.86, 0.42}), look.outline, kLine * 1.2);
}

void GardenBody::Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const {
    // The daisy's face sits on its raised bloom; the other builds share one height on the body.
    CuteFace(cr, look, pose, {50, look.build % 4 == 0 ? 40.0 : 58.0});
}

// Mushroom and daisy return before the green body is drawn, the tulip is painted over it, and the
// bean is what remains.
void GardenBody::Torso(cairo_t* cr, const CharacterLook& look) const {
    const int build = look.build % 4;
    if (build == 3) return Mushroom(cr, look);
    if (build == 0) return Daisy(cr, look);
    Oval(cr, 50, 98, 22, 14);  // the green body under the bloom
    FillStroke(cr, Leaf(look), look.outline, kLine * 1.2);
    if (build == 1) return Tulip(cr, look);
    Oval(cr, 50, 68, 28, 34);  // a bean sprouting
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    Oval(cr, 40, 46, 7, 4);
    SetSource(cr, kWhite, 0.35);
    cairo_fill(cr);
}

void GardenBody::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    Tube(cr, 8, Leaf(look), look.outline);
    // The leaf's tip lies 60% along the arm, pushed sideways by a quarter of its length: an arm
    // from (0,0) to (20,0) gives (12,-5), above it, and one to (-20,0) gives (-12,5), below it.
    LeafShape(cr, s, {s.x + (h.x - s.x) * 0.6 + (h.y - s.y) * 0.25, s.y + (h.y - s.y) * 0.6 - (h.x - s.x) * 0.25}, 9);
    FillStroke(cr, Leaf(look).Mix(kWhite, 0.2), look.outline, kLine * 0.7);
    Hand(cr, Leaf(look), look, h, 5.5);
}

Point GardenBody::HatShift(const CharacterLook& look) const {
    switch (look.build % 4) {
        case 0: return {0, -22};  // on the petals
        case 1: return {0, -10};  // tulip tips
        case 3: return {0, -20};  // on the cap
        default: return {0, 0};
    }
}

}  // namespace gen::figure

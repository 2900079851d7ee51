/*
 * Paints four sea creatures with cairo, piece by piece, in one fixed space about 100 units wide
 * and 120 high, y growing downwards. Each override works out the creature again from look.build
 * through KindOf, so the pieces agree only while they get the same look; nothing is kept between
 * calls. The plain numbers depend on one another across methods: spikes, gill, face and hat are
 * placed to fit the ovals in Torso and must move with them.
 */
#include "tools/gen/ReefBody.h"

namespace gen::figure {

void ReefBody::FishFins(cairo_t* cr, const CharacterLook& look) {
    cairo_move_to(cr, 30, 46);  // dorsal fin
    cairo_curve_to(cr, 32, 24, 50, 8, 66, 6);
    cairo_curve_to(cr, 62, 20, 66, 34, 72, 48);
    cairo_close_path(cr);
    FillStroke(cr, Fin(look), look.outline);
    cairo_move_to(cr, 78, 66);  // a fan tail
    cairo_curve_to(cr, 86, 58, 94, 46, 100, 40);
    cairo_curve_to(cr, 94, 60, 94, 80, 100, 100);
    cairo_curve_to(cr, 92, 92, 86, 82, 78, 76);
    cairo_close_path(cr);
    FillStroke(cr, Fin(look), look.outline);
    for (const double y : {54.0, 70.0, 86.0}) {  // fin rays
        cairo_move_to(cr, 84, 71);
        cairo_line_to(cr, 96, y);
    }
    Line(cr, Fin(look).Scaled(0.75), 1.6);
}

void ReefBody::Shell(cairo_t* cr, const CharacterLook& look) {
    const Rgb shell = Tint(look, Rgb{0.98, 0.84, 0.66}).Mix(look.accent, 0.2);
    const Point c{64, 56};
    Oval(cr, c.x, c.y, 36, 38);
    FillStroke(cr, shell, look.outline, kLine * 1.2);
    // Each step turns 0.32 radians and pulls in by 0.75, so the 41 points make about two turns
    // while the radius falls from 32 to 2. With more steps the radius would pass zero after k =
    // 42.
    for (int k = 0; k <= 40; ++k) {  // the spiral
        const double a = k * 0.32, r = 32 - k * 0.75;
        const Point p = Around(c, r, a - M_PI / 2);
        k == 0 ? cairo_move_to(cr, p.x, p.y) : cairo_line_to(cr, p.x, p.y);
    }
    Line(cr, shell.Scaled(0.7), 3);
}

void ReefBody::Spikes(cairo_t* cr, const CharacterLook& look) {
    for (int k = 0; k < 14; ++k) {
        // Spikes stand about 0.45 radians apart and each base spans 0.32, which leaves a gap
        // between neighbours. The bases lie at radius 33, just inside the puffer's torso of radius
        // 34 about the same centre.
        const double a = k * 2 * M_PI / 14 + 0.1;
        const Point c{50, 70};
        const Point l = Around(c, 33, a - 0.16), r = Around(c, 33, a + 0.16), t = Around(c, 46, a);
        cairo_move_to(cr, l.x, l.y);
        cairo_line_to(cr, t.x, t.y);
        cairo_line_to(cr, r.x, r.y);
        cairo_close_path(cr);
    }
    FillStroke(cr, look.skin.Mix(kWhite, 0.35), look.outline, 2.2);
}

void ReefBody::Back(cairo_t* cr, const CharacterLook& look) const {
    switch (KindOf(look)) {
        case Kind::Fish: FishFins(cr, look); break;
        case Kind::Crab: Shell(cr, look); break;
        case Kind::Puffer: Spikes(cr, look); break;
        case Kind::Octopus: break;
    }
    for (const Point b : {Point{14, 30}, Point{8, 16}, Point{18, 8}}) {  // bubbles
        Oval(cr, b.x, b.y, 4, 4);
        FillStroke(cr, Tint(look, Rgb{0.85, 0.95, 1.0}), look.outline, 1.5);
    }
}

void ReefBody::Legs(cairo_t* cr, const CharacterLook& look) const {
    switch (KindOf(look)) {
        case Kind::Crab:  // three thin legs a side
            for (double side : {-1.0, 1.0})
                for (int k = 0; k < 3; ++k) {
                    // Hip, knee and foot spread at different rates so the legs splay: the
                    // outermost right leg, k = 2, runs from (72, 98) through (90, 106) to (90,
                    // 120).
                    cairo_move_to(cr, 50 + side * (10 + k * 6), 98);
                    cairo_line_to(cr, 50 + side * (22 + k * 9), 106);
                    cairo_line_to(cr, 50 + side * (20 + k * 10), 120);
                    Tube(cr, 6, look.skin.Scaled(0.8), look.outline);
                }
            break;
        case Kind::Octopus:  // curling arms spread on the floor
            for (int k = 0; k < 6; ++k) {
                // Three arms go to each side, n counting outwards. For k = 4 the arm leaves the
                // body at x = 64, reaches the floor at x = 82, and its second curve hooks the tip
                // back up to (81, 108).
                const double side = k < 3 ? -1 : 1, n = k % 3;
                const double x0 = 50 + side * (6 + n * 8), x1 = 50 + side * (18 + n * 14);
                cairo_move_to(cr, x0, 90);
                cairo_curve_to(cr, x0, 106, x1 - side * 4, 118, x1, 116);
                cairo_curve_to(cr, x1 + side * 6, 114, x1 + side * 4, 106, x1 - side * 1, 108);
                Tube(cr, 9, look.skin.Scaled(0.9), look.outline);
            }
            break;
        default: break;  // fish and puffer float
    }
}

void ReefBody::Scales(cairo_t* cr, const CharacterLook& look) {
    for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 4 - row; ++k) {
            const double x = 30 + row * 6 + k * 11, y = 80 + row * 7;
            cairo_move_to(cr, x - 5, y);
            cairo_curve_to(cr, x - 3, y + 5, x + 3, y + 5, x + 5, y);
        }
    Line(cr, look.skin.Scaled(0.72), 2);
}

void ReefBody::Torso(cairo_t* cr, const CharacterLook& look) const {
    // There is no default case: a new Kind without a body here would get only the highlight below.
    switch (KindOf(look)) {
        case Kind::Fish:
            Oval(cr, 44, 70, 42, 30);
            FillStroke(cr, look.skin, look.outline, kLine * 1.2);
            Scales(cr, look);
            cairo_move_to(cr, 62, 50);  // the gill behind the face
            cairo_curve_to(cr, 68, 60, 68, 72, 62, 82);
            Line(cr, look.skin.Scaled(0.72), 2.2);
            break;
        case Kind::Crab:
            Oval(cr, 50, 74, 31, 28);
            FillStroke(cr, look.skin, look.outline, kLine * 1.2);
            break;
        case Kind::Octopus:
            Oval(cr, 50, 62, 32, 36);
            FillStroke(cr, look.skin, look.outline, kLine * 1.2);
            for (const Point p : {Point{34, 36}, Point{62, 32}, Point{70, 44}}) {
                Oval(cr, p.x, p.y, 3.5, 3);
                SetSource(cr, look.skin.Scaled(0.8));
                cairo_fill(cr);
            }
            break;
        case Kind::Puffer:
            Oval(cr, 50, 70, 34, 34);
            FillStroke(cr, look.skin, look.outline, kLine * 1.2);
            Oval(cr, 50, 90, 22, 11);
            SetSource(cr, look.skin.Mix(kWhite, 0.45));
            cairo_fill(cr);
            break;
    }
    Oval(cr, 38, 46, 7, 4);
    SetSource(cr, kWhite, 0.4);
    cairo_fill(cr);
}

void ReefBody::Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const {
    // The fish's face sits 12 units left of the middle, clear of the gill at x = 62; HatShift
    // moves the hat by the same 12.
    CuteFace(cr, look, pose, {KindOf(look) == Kind::Fish ? 38.0 : 50.0, 58});
}

void ReefBody::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    if (KindOf(look) == Kind::Crab) {  // a pincer for a hand
        cairo_move_to(cr, s.x, s.y);
        cairo_line_to(cr, h.x, h.y);
        Tube(cr, 7, look.skin.Scaled(0.85), look.outline);
        Oval(cr, h.x, h.y, 7.5, 6.5);
        FillStroke(cr, look.skin, look.outline, kLine * 0.8);
        cairo_move_to(cr, h.x, h.y - 7);
        cairo_line_to(cr, h.x, h.y - 1);
        Line(cr, look.outline, 2.2);
        return;
    }
    if (KindOf(look) == Kind::Octopus) {  // a wavy arm
        // The control point is the arm's midpoint pushed sideways by a fifth of its length. From
        // (30, 70) to (10, 90) the midpoint (20, 80) becomes (24, 84). Used for both controls, it
        // gives one smooth bow that grows with the arm.
        const double mx = (s.x + h.x) / 2 + (h.y - s.y) * 0.2, my = (s.y + h.y) / 2 - (h.x - s.x) * 0.2;
        cairo_move_to(cr, s.x, s.y);
        cairo_curve_to(cr, mx, my, mx, my, h.x, h.y);
        Tube(cr, 9, look.skin.Scaled(0.9), look.outline);
        Hand(cr, look.skin.Mix(kWhite, 0.4), look, h, 4.5);
        return;
    }
    // A fin: wide at the body, narrowing to the hand.
    const double dx = h.x - s.x, dy = h.y - s.y, len = std::max(std::hypot(dx, dy), 1.0);
    // A vector 7 long at right angles to the arm, so the base is 14 wide. For an arm straight down
    // from (20, 70) to (20, 100) it is (-7, 0), and the base runs from x = 13 to 27. The floor of
    // 1 on len avoids a division by zero when shoulder and hand coincide.
    const double nx = -dy / len * 7, ny = dx / len * 7;
    cairo_move_to(cr, s.x + nx, s.y + ny);
    cairo_curve_to(cr, s.x + dx * 0.6 + nx, s.y + dy * 0.6 + ny, h.x + nx * 0.4, h.y + ny * 0.4, h.x, h.y);
    cairo_curve_to(cr, h.x - nx * 0.4, h.y - ny * 0.4, s.x + dx * 0.6 - nx, s.y + dy * 0.6 - ny, s.x - nx, s.y - ny);
    cairo_close_path(cr);
    FillStroke(cr, Fin(look), look.outline, kLine * 0.9);
    Hand(cr, Fin(look), look, h, 4.5);
}

// The vertical shifts roughly follow the tops of the torso ovals: the puffer's at y = 36 needs
// none, the crab's at 46 lowers the hat and the octopus' at 26 raises it.
Point ReefBody::HatShift(const CharacterLook& look) const {
    switch (KindOf(look)) {
        case Kind::Fish: return {-12, 0};  // over the face, not the fin
        case Kind::Crab: return {0, 8};
        case Kind::Octopus: return {0, -8};
        default: return {0, 0};
    }
}

}  // namespace gen::figure

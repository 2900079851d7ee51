/*
 * Draws a band family with two forms, a floating ghost and a skeleton. IsGhost picks the form from
 * the look in each part's method, so the parts of one character agree. A ghost's body, eyes,
 * shoulders and hat all move sideways by GhostShift, while the skeleton stays centred on x 50.
 * Colours come from Sheet and Bone, which mix fixed tints with the character's skin.
 */
#include "tools/gen/CryptBody.h"

#include <algorithm>

namespace gen::figure {

// The fixed white goes through Tint, so a waiting ghost is greyed like its skin.
Rgb CryptBody::Sheet(const CharacterLook& look) { return look.skin.Mix(Tint(look, Rgb{0.93, 0.95, 1.0}), 0.62); }

Rgb CryptBody::Bone(const CharacterLook& look) { return Tint(look, Rgb{0.94, 0.91, 0.82}).Mix(look.skin, 0.12); }

void CryptBody::Legs(cairo_t* cr, const CharacterLook& look) const {
    if (IsGhost(look)) return;  // ghosts float
    for (double side : {-1.0, 1.0}) {
        // The legs start at y 104, inside the hip bar that Torso paints later from 101 to 110, so
        // the joint is hidden.
        cairo_move_to(cr, 50 + side * 9, 104);
        cairo_line_to(cr, 50 + side * 11, 117);
        Tube(cr, 7, Bone(look), look.outline);
        Oval(cr, 50 + side * 14, 118, 7, 3.5);
        FillStroke(cr, Bone(look), look.outline, kLine * 0.8);
    }
}

void CryptBody::Ghost(cairo_t* cr, const CharacterLook& look) {
    // A round head trailing off into a wavy tail that curls to one side; the build turns it.
    const double side = look.build % 4 == 3 ? -1 : 1, shift = GhostShift(look);
    // Shifts and mirrors each x of the outline: with no shift, -30 lands at 20 for side 1 and at
    // 80 for side -1.
    auto x = [side, shift](double dx) { return 50 + shift + side * dx; };
    cairo_move_to(cr, x(-30), 44);
    cairo_curve_to(cr, x(-30), 24, x(-16), 12, x(0), 12);
    cairo_curve_to(cr, x(16), 12, x(30), 24, x(30), 44);
    cairo_curve_to(cr, x(30), 66, x(22), 80, x(22), 92);
    cairo_curve_to(cr, x(22), 104, x(44), 112, x(58), 100);
    cairo_curve_to(cr, x(52), 120, x(14), 118, x(8), 104);
    cairo_curve_to(cr, x(4), 98, x(0), 94, x(-4), 100);
    cairo_curve_to(cr, x(-10), 106, x(-16), 96, x(-14), 88);
    cairo_curve_to(cr, x(-18), 96, x(-26), 92, x(-24), 80);
    cairo_curve_to(cr, x(-28), 70, x(-30), 58, x(-30), 44);
    cairo_close_path(cr);
    FillStroke(cr, Sheet(look), look.outline, kLine * 1.2);
    Oval(cr, x(-14), 26, 8, 5);
    SetSource(cr, kWhite, 0.5);
    cairo_fill(cr);
}

void CryptBody::Ribs(cairo_t* cr, const CharacterLook& look) {
    const Rgb bone = Bone(look);
    cairo_move_to(cr, 26, 82);  // collar bones
    cairo_curve_to(cr, 38, 78, 62, 78, 74, 82);
    Tube(cr, 7, bone, look.outline);
    cairo_move_to(cr, 50, 80);  // spine
    cairo_line_to(cr, 50, 104);
    Tube(cr, 7, bone, look.outline);
    for (int k = 0; k < 3; ++k) {
        // Ribs sit 6 units apart and narrow downwards: half widths 17, 14 and 11.
        const double y = 86 + k * 6, r = 17 - k * 3;
        cairo_move_to(cr, 50 - r, y + 3);
        cairo_curve_to(cr, 50 - r, y - 2, 50 + r, y - 2, 50 + r, y + 3);
        Tube(cr, 5.5, bone, look.outline);
    }
    RoundRect(cr, 36, 101, 28, 9, 4);  // hips
    FillStroke(cr, bone, look.outline);
}

void CryptBody::Torso(cairo_t* cr, const CharacterLook& look) const {
    if (IsGhost(look)) return Ghost(cr, look);
    Ribs(cr, look);
}

void CryptBody::Skull(cairo_t* cr, const CharacterLook& look, const Pose& pose) {
    const Rgb bone = Bone(look);
    // The clamp holds the jaw between 0 and 5 units down; a mouth of 0.4 gives 2.
    const double drop = 5 * std::clamp(pose.mouth, 0.0, 1.0);
    RoundRect(cr, 36, 62 + drop, 28, 14, 6);  // the jaw drops as it sings
    FillStroke(cr, bone, look.outline);
    for (int k = 1; k < 4; ++k) {
        cairo_move_to(cr, 36 + k * 7, 64 + drop);
        cairo_line_to(cr, 36 + k * 7, 70 + drop);
    }
    Line(cr, look.outline, 1.6);
    // The cranium is painted after the jaw, and its lower edge at y 66 covers the tops of jaw and
    // teeth while the mouth is closed.
    cairo_move_to(cr, 26, 54);
    cairo_curve_to(cr, 24, 24, 76, 24, 74, 54);
    cairo_curve_to(cr, 74, 64, 66, 66, 62, 66);
    cairo_line_to(cr, 38, 66);
    cairo_curve_to(cr, 34, 66, 26, 64, 26, 54);
    cairo_close_path(cr);
    FillStroke(cr, bone, look.outline, kLine * 1.2);
    for (double side : {-1.0, 1.0}) {
        const double ex = 50 + side * 11, ey = 52;
        Oval(cr, ex, ey, 8, 8.5);
        SetSource(cr, kDark);
        cairo_fill(cr);
        if (pose.blink) continue;  // the light in the socket goes out
        // A look of -0.6 moves the light 1.5 units left, still inside the socket.
        Oval(cr, ex + pose.look * 2.5, ey + 1, 3.2, 3.2);
        SetSource(cr, look.accent);
        cairo_fill(cr);
    }
    cairo_move_to(cr, 50, 58);  // the nose hole
    cairo_line_to(cr, 46.5, 63);
    cairo_line_to(cr, 53.5, 63);
    cairo_close_path(cr);
    SetSource(cr, kDark);
    cairo_fill(cr);
}

void CryptBody::Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const {
    if (!IsGhost(look)) return Skull(cr, look, pose);
    const double x = 50 + GhostShift(look);
    Eyes(cr, look, pose, {x, 44});
    if (pose.mouth <= 0.05) {  // a ghost's little "o"
        Oval(cr, x, 61, 4, 4.5);
        FillStroke(cr, kDark, look.outline, 2);
    } else {
        Mouth(cr, look, pose, {x, 60});
    }
}

void CryptBody::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    if (IsGhost(look)) {  // a sleeve from the sheet's side
        // Only the shoulder end follows the shift. The hand stays where CharacterPainter put it,
        // since held props are placed by that same point.
        cairo_move_to(cr, s.x + GhostShift(look), s.y);
        cairo_line_to(cr, h.x, h.y);
        Tube(cr, 12, Sheet(look), look.outline);
        Hand(cr, Sheet(look), look, h, 5);
        return;
    }
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    Tube(cr, 6, Bone(look), look.outline);
    Hand(cr, Bone(look), look, h, 4.5);
}

// Negative y is up: the ghost's head tops out at y 12 and the skull at about 31, so the ghost's
// hat rises further.
Point CryptBody::HatShift(const CharacterLook& look) const {
    return IsGhost(look) ? Point{GhostShift(look), -18} : Point{0, -8};
}

}  // namespace gen::figure

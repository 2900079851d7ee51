/*
 * Draws one cartoon character with cairo as a stack of flat outlined shapes, and supplies the
 * poses that animate it. Paint maps a fixed design space onto the caller's box, then calls the
 * part painters from back to front, so later shapes cover earlier ones. Arms and hand-held props
 * both take their positions from Hand, so they move together when a pose changes an angle.
 * PerformerPose and IdlePose draw nothing: they turn a frame number into a Pose for Paint.
 * Costume, prop and pose are all chosen by comparing the same instrument string, so a new
 * instrument needs a branch in each place.
 */
#include "tools/gen/CharacterPainter.h"

#include <algorithm>
#include <cmath>

#include "tools/gen/CairoKit.h"

namespace gen {
namespace {

// The coordinates below are in these units, with y growing downwards. The legs end at y 121, which
// leaves room for the shadow under them.
constexpr double kDesignW = 100, kDesignH = 125;
constexpr double kLine = 3.2;

// Paints the current path and leaves it empty. The fill must preserve the path for the stroke, and
// the stroke comes second because it is centred on the edge: at width 3.2, 1.6 units cover the
// fill and 1.6 lie outside it.
void FillStroke(cairo_t* cr, const Rgb& fill, const Rgb& line, double width = kLine) {
    SetSource(cr, fill);
    cairo_fill_preserve(cr);
    SetSource(cr, line);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

// Adds an ellipse to the path without painting it, as a unit circle under a scaled matrix. The
// restore brings back the matrix but keeps the path, so a later stroke has an even width instead
// of a stretched one. Both radii must be non-zero, because cairo rejects a scale of 0 and the
// context then stays in an error state.
void Ellipse(cairo_t* cr, double x, double y, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, rx, ry);
    // Without a new sub-path, cairo_arc would draw a line from any earlier current point to the
    // circle.
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
}

struct Point {
    double x, y;
};

// The side is -1 for the left of the picture and 1 for the right, giving x 24 and x 76.
Point Shoulder(double side) { return {50 + side * 26, 80}; }

// Swings an arm of length 22 around the shoulder, with 0 degrees hanging straight down. For the
// right side, 0 gives (76, 102), 90 gives (98, 80) and 180 gives (76, 58); the left side mirrors x
// around 50.
Point Hand(double side, double angleDeg) {
    const double a = angleDeg * M_PI / 180;
    const Point s = Shoulder(side);
    return {s.x + side * std::sin(a) * 22, s.y + std::cos(a) * 22};
}

const Rgb kWhite{1, 1, 1};
const Rgb kDark{0.12, 0.08, 0.14};
const Rgb kGold{1.0, 0.78, 0.25};

}  // namespace

// Takes the smaller of the two scales so the whole design space fits, centres it across and puts
// any spare height above the character. A 200 x 200 box gives a scale of min(2, 1.6) = 1.6, a left
// margin of 20 and no gap on top. The outer save and restore keep the matrix and line settings
// from leaking to the caller.
void CharacterPainter::Paint(cairo_t* cr, double w, double h, const CharacterLook& look, const Pose& pose) {
    cairo_save(cr);
    const double s = std::min(w / kDesignW, h / kDesignH);
    cairo_translate(cr, (w - kDesignW * s) / 2, h - kDesignH * s);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    Ellipse(cr, 50, 121, 30, 3.5);  // shadow
    SetSource(cr, kDark, 0.3);
    cairo_fill(cr);
    for (double x : {38.0, 62.0}) {  // legs
        RoundRect(cr, x - 6, 104, 12, 17, 5);
        FillStroke(cr, look.skin.Scaled(0.8), look.outline);
    }
    Body(cr, look);
    Face(cr, look, pose);
    // Prop still runs for a waiting character. With an empty instrument it matches no branch, and
    // the motion marks stay away because IdlePose leaves hit false.
    if (!look.waiting) Headwear(cr, look);
    Prop(cr, look, pose);
    // Arms come after the prop so that the hands cover the ends of sticks and handles.
    Arm(cr, look, -1, pose.armLeft);
    Arm(cr, look, 1, pose.armRight);
    cairo_restore(cr);
}

// Leaves the outline as the current path for Body to paint. The remainder lets larger build
// numbers wrap, so 5 gives the same box as 1; a negative remainder falls to the default shape.
void CharacterPainter::BodyPath(cairo_t* cr, int build) {
    switch (build % 4) {
        case 0: Ellipse(cr, 50, 74, 33, 40); break;
        case 1: RoundRect(cr, 18, 34, 64, 80, 20); break;
        case 2:
            cairo_move_to(cr, 50, 32);
            cairo_curve_to(cr, 74, 32, 86, 88, 82, 104);
            cairo_curve_to(cr, 78, 118, 22, 118, 18, 104);
            cairo_curve_to(cr, 14, 88, 26, 32, 50, 32);
            cairo_close_path(cr);
            break;
        default: Ellipse(cr, 50, 72, 28, 43); break;
    }
}

void CharacterPainter::Body(cairo_t* cr, const CharacterLook& look) {
    // Horns are painted before the body so that its outline hides their lower ends. Multiplying
    // the offsets by the side mirrors one set of control points around x 50.
    if (look.alternate) {  // horns behind the head
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 50 + side * 12, 38);
            cairo_curve_to(cr, 50 + side * 16, 26, 50 + side * 22, 20, 50 + side * 26, 16);
            cairo_curve_to(cr, 50 + side * 24, 26, 50 + side * 24, 34, 50 + side * 22, 42);
            cairo_close_path(cr);
            FillStroke(cr, look.accent.Mix(kDark, 0.55), look.outline);
        }
    }
    BodyPath(cr, look.build);
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    // A lighter belly and a soft top light give the flat shape some volume.
    Ellipse(cr, 50, 96, 18, 13);
    SetSource(cr, look.skin.Mix(kWhite, 0.35));
    cairo_fill(cr);
    Ellipse(cr, 38, 44, 8, 5);
    SetSource(cr, kWhite, 0.35);
    cairo_fill(cr);
}

// Paints eyes, cheeks, mouth and fangs in that order, over the finished body. The alternate look
// changes the eyes, drops the cheeks and adds the fangs, while the mouth is shared by both looks.
void CharacterPainter::Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) {
    for (double side : {-1.0, 1.0}) {
        const double ex = 50 + side * 11, ey = 58;
        // A closed eye is a single downward curve that replaces the whole eye, so the rest of the
        // loop body is skipped for this side.
        if (pose.blink) {
            cairo_move_to(cr, ex - 7, ey);
            cairo_curve_to(cr, ex - 3, ey + 4, ex + 3, ey + 4, ex + 7, ey);
            SetSource(cr, look.outline);
            cairo_set_line_width(cr, kLine);
            cairo_stroke(cr);
            continue;
        }
        if (look.alternate) {
            Ellipse(cr, ex, ey, 8, 9);
            // The glow runs from pale yellow in the middle to the accent at radius 9. The ellipse
            // is 8 wide, so its left and right edges stop just short of the full accent.
            cairo_pattern_t* glow = cairo_pattern_create_radial(ex, ey, 1, ex, ey, 9);
            cairo_pattern_add_color_stop_rgb(glow, 0, 1, 1, 0.85);
            cairo_pattern_add_color_stop_rgb(glow, 1, look.accent.r, look.accent.g, look.accent.b);
            cairo_set_source(cr, glow);
            cairo_fill_preserve(cr);
            // The context holds its own reference to the pattern, so ours can be released here,
            // before the next source is set.
            cairo_pattern_destroy(glow);
            SetSource(cr, look.outline);
            cairo_set_line_width(cr, kLine);
            cairo_stroke(cr);
            Ellipse(cr, ex + pose.look * 2, ey, 1.6, 5.5);
            SetSource(cr, kDark);
            cairo_fill(cr);
        } else {
            Ellipse(cr, ex, ey, 8, 9.5);
            FillStroke(cr, kWhite, look.outline);
            // At a look of 1 the pupil's edge reaches 2.5 + 4.5 = 7 units from the eye's centre,
            // still inside the white's radius of 8. Values beyond -1 to 1 are not clamped and
            // would push it out.
            Ellipse(cr, ex + pose.look * 2.5, ey + 1, 4.5, 5);
            SetSource(cr, kDark);
            cairo_fill(cr);
            // The highlight uses the same shift as the pupil, so it stays at its upper left when
            // the eyes move.
            Ellipse(cr, ex + pose.look * 2.5 - 1.6, ey - 1.2, 1.5, 1.5);
            SetSource(cr, kWhite);
            cairo_fill(cr);
        }
    }
    if (!look.alternate) {
        for (double side : {-1.0, 1.0}) {
            Ellipse(cr, 50 + side * 21, 70, 5, 3);
            cairo_set_source_rgba(cr, 1, 0.45, 0.55, 0.45);
            cairo_fill(cr);
        }
    }
    const double my = 74;
    // Nearly closed mouths are drawn as a smile line, because the open shape below has a minimum
    // height and would look open even at 0.
    if (pose.mouth <= 0.05) {
        cairo_move_to(cr, 42, my);
        cairo_curve_to(cr, 46, my + 6, 54, my + 6, 58, my);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, kLine);
        cairo_stroke(cr);
    } else {
        // The opening grows from 3 to 10 units, and a mouth value outside 0 to 1 is clamped. The
        // ellipse's top stays at y 73 whatever the value, so the mouth opens downwards: fully
        // open, it is centred at 79 with radius 6 and ends at 85.
        const double open = 3 + 7 * std::clamp(pose.mouth, 0.0, 1.0);
        Ellipse(cr, 50, my + open / 2, 7, open / 2 + 1);
        FillStroke(cr, kDark, look.outline);
        // The tongue's lower edge stays within the mouth's; at the full opening of 10 both end at
        // y 85. Raising the opening further would let the tongue stick out.
        Ellipse(cr, 50, my + open * 0.8, 4, open * 0.25 + 0.5);
        cairo_set_source_rgb(cr, 1, 0.45, 0.5);
        cairo_fill(cr);
    }
    // Fangs come last so that they lie over the smile line or the open mouth.
    if (look.alternate) {  // two little fangs
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 50 + side * 5, my + 1);
            cairo_line_to(cr, 50 + side * 3, my + 5);
            cairo_line_to(cr, 50 + side * 1.5, my + 1.5);
            cairo_close_path(cr);
            FillStroke(cr, kWhite, look.outline, 1.2);
        }
    }
}

// Paints the hat or head ornament for the instrument, after the face. A name that matches no
// branch draws nothing. The arcs below rely on the path being empty on entry, which holds because
// the fills and strokes before them consume it.
void CharacterPainter::Headwear(cairo_t* cr, const CharacterLook& look) {
    const std::string& i = look.instrument;
    const Rgb& a = look.accent;
    if (i == "drums" || i == "kick") {
        RoundRect(cr, 20, 40, 60, 8, 4);
        FillStroke(cr, a, look.outline);
        Ellipse(cr, 82, 46, 5, 3);
        FillStroke(cr, a, look.outline);
    } else if (i == "bass") {
        // With y pointing down, going from pi to 2 pi passes over the top, so this is a dome, and
        // closing the path draws its flat lower edge.
        cairo_arc(cr, 50, 40, 22, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillStroke(cr, a, look.outline);
        Ellipse(cr, 50, 16, 6, 6);
        FillStroke(cr, kWhite, look.outline);
    } else if (i == "chords" || i == "pad") {
        // The headband stops 9 degrees short of horizontal at each end, near y 45, where the ear
        // cups painted next cover its ends.
        cairo_arc(cr, 50, 50, 30, M_PI * 1.05, M_PI * 1.95);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 5);
        cairo_stroke(cr);
        for (double side : {-1.0, 1.0}) {
            RoundRect(cr, 50 + side * 31 - 6, 44, 12, 18, 5);
            FillStroke(cr, a, look.outline);
        }
    } else if (i == "lead") {
        RoundRect(cr, 34, 12, 32, 22, 3);
        FillStroke(cr, kDark, look.outline);
        RoundRect(cr, 26, 31, 48, 6, 3);
        FillStroke(cr, kDark, look.outline);
        cairo_rectangle(cr, 34, 26, 32, 4);
        SetSource(cr, a);
        cairo_fill(cr);
    } else if (i == "voice") {
        cairo_arc(cr, 50, 54, 29, M_PI * 1.1, M_PI * 1.9);
        SetSource(cr, kDark);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        cairo_move_to(cr, 76, 60);
        cairo_curve_to(cr, 74, 74, 66, 78, 60, 78);
        // This stroke reuses the colour and width set for the headband above.
        cairo_stroke(cr);
        Ellipse(cr, 59, 78, 3, 3);
        FillStroke(cr, a, look.outline, 1.5);
    } else if (i == "fx") {
        cairo_move_to(cr, 50, 34);
        cairo_curve_to(cr, 48, 24, 56, 18, 54, 8);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Ellipse(cr, 54, 7, 5, 5);
        FillStroke(cr, a, look.outline, 2);
    } else if (i == "bell") {
        cairo_move_to(cr, 32, 38);
        // Five teeth, each 9 units wide, with tips alternating between y 22 and y 28. The last
        // step ends at 32 + 5 * 9 = 77, which is where the right side must drop to the base, so
        // the count and the width have to change together with that 77.
        for (int k = 0; k < 5; ++k) {
            cairo_line_to(cr, 32 + k * 9 + 4.5, 22 + (k % 2) * 6);
            cairo_line_to(cr, 32 + (k + 1) * 9, 32);
        }
        cairo_line_to(cr, 77, 38);
        cairo_close_path(cr);
        FillStroke(cr, kGold, look.outline);
    } else if (i == "snare" || i == "arp") {
        cairo_arc(cr, 50, 42, 20, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillStroke(cr, a, look.outline);
        RoundRect(cr, 50, 36, 30, 6, 3);
        FillStroke(cr, a.Scaled(0.8), look.outline);
    } else if (i == "hats") {
        // The spikes are open sub-paths painted in one go after the loop. The fill closes them by
        // itself, while the stroke leaves the base open, so no line separates the hair from the
        // head.
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, 38 + k * 7, 36);
            cairo_line_to(cr, 41 + k * 7, 20 + (k % 2) * 4);
            cairo_line_to(cr, 45 + k * 7, 36);
        }
        FillStroke(cr, a, look.outline);
    } else if (i == "perc") {
        for (int k = 0; k < 5; ++k) {
            const double ang = k * 2 * M_PI / 5;
            Ellipse(cr, 68 + 6 * std::cos(ang), 36 + 6 * std::sin(ang), 4, 4);
            FillStroke(cr, a, look.outline, 1.5);
        }
        Ellipse(cr, 68, 36, 3, 3);
        FillStroke(cr, kGold, look.outline, 1.5);
    }
}

// Strokes the same line twice, wide in the outline colour and then narrower in skin. The inner
// width is 10 - 6.4 + 1 = 4.6, which leaves a border of 2.7 on either side. The hand is painted
// last to cover the arm's end.
void CharacterPainter::Arm(cairo_t* cr, const CharacterLook& look, double side, double angle) {
    const Point s = Shoulder(side), h = Hand(side, angle);
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    SetSource(cr, look.outline);
    cairo_set_line_width(cr, 10);
    cairo_stroke_preserve(cr);
    SetSource(cr, look.skin);
    cairo_set_line_width(cr, 10 - 2 * kLine + 1);
    cairo_stroke(cr);
    Ellipse(cr, h.x, h.y, 6, 6);
    FillStroke(cr, look.skin, look.outline, kLine * 0.8);
}

// Paints the instrument in front of the body. Drum parts, keys and horns have fixed places, while
// sticks, shakers, microphone and hand bell are placed from Hand with the pose's own angles, so
// they follow the arms painted afterwards.
void CharacterPainter::Prop(cairo_t* cr, const CharacterLook& look, const Pose& pose) {
    const std::string& i = look.instrument;
    const Rgb& a = look.accent;
    const Rgb flash = pose.hit ? a.Mix(kWhite, 0.6) : a;
    // Each stick starts at the hand and points 10 units outwards and 14 up, whatever the arm's
    // angle is.
    auto sticks = [&] {
        for (double side : {-1.0, 1.0}) {
            const Point h = Hand(side, side < 0 ? pose.armLeft : pose.armRight);
            cairo_move_to(cr, h.x, h.y);
            cairo_line_to(cr, h.x + side * 10, h.y - 14);
            SetSource(cr, look.outline);
            cairo_set_line_width(cr, 3.5);
            cairo_stroke(cr);
        }
    };
    if (i == "drums" || i == "snare") {
        RoundRect(cr, 28, 98, 44, 18, 4);
        FillStroke(cr, a, look.outline);
        // The drum head is as wide as the shell and centred on its top edge, so it must be painted
        // after it.
        Ellipse(cr, 50, 98, 22, 6);
        FillStroke(cr, pose.hit ? kWhite : Rgb{0.92, 0.9, 0.85}, look.outline);
        sticks();
    } else if (i == "kick") {
        Ellipse(cr, 50, 100, 22, 18);
        FillStroke(cr, kWhite, look.outline);
        Ellipse(cr, 50, 100, 15, 12);
        FillStroke(cr, flash, look.outline, 2);
        sticks();
    } else if (i == "hats") {
        cairo_move_to(cr, 86, 122);
        cairo_line_to(cr, 86, 84);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Ellipse(cr, 86, 84 - (pose.hit ? 2 : 0), 13, 3.5);
        FillStroke(cr, kGold, look.outline, 2);
        sticks();
    } else if (i == "perc") {
        for (double side : {-1.0, 1.0}) {
            const Point h = Hand(side, side < 0 ? pose.armLeft : pose.armRight);
            Ellipse(cr, h.x + side * 3, h.y - 9, 6, 8);
            FillStroke(cr, side < 0 ? a : kGold, look.outline, 2);
        }
    } else if (i == "bass") {
        cairo_move_to(cr, 44, 98);
        cairo_line_to(cr, 86, 62);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 7);
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        // The bass body goes over the lower end of the neck and hides it.
        Ellipse(cr, 40, 100, 15, 12);
        FillStroke(cr, flash, look.outline);
        Ellipse(cr, 42, 99, 4, 4);
        SetSource(cr, kDark);
        cairo_fill(cr);
    } else if (i == "chords" || i == "pad" || i == "arp") {
        RoundRect(cr, 14, 94, 72, 18, 3);
        FillStroke(cr, i == "pad" ? a.Mix(kDark, 0.4) : kDark, look.outline);
        for (int k = 0; k < 8; ++k) {
            cairo_rectangle(cr, 17 + k * 8.3, 99, 7, 11);
            // On a hit one key takes the accent: the sixth for arp, the third for the others. The
            // eight keys are 8.3 apart, so the last one ends at 82.1, inside the case that ends at
            // 86.
            SetSource(cr, pose.hit && k == (i == "arp" ? 5 : 2) ? a : kWhite);
            cairo_fill(cr);
        }
    } else if (i == "lead") {
        cairo_move_to(cr, 56, 78);
        cairo_line_to(cr, 80, 80);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 6);
        cairo_stroke_preserve(cr);
        SetSource(cr, kGold);
        cairo_set_line_width(cr, 3.5);
        cairo_stroke(cr);
        cairo_move_to(cr, 80, 80);
        cairo_line_to(cr, 92, 72);
        cairo_line_to(cr, 92, 90);
        cairo_close_path(cr);
        FillStroke(cr, pose.hit ? kGold.Mix(kWhite, 0.5) : kGold, look.outline, 2);
    } else if (i == "voice") {
        const Point h = Hand(1, pose.armRight);
        Ellipse(cr, h.x - 3, h.y - 9, 5, 6);
        FillStroke(cr, Rgb{0.75, 0.75, 0.8}, look.outline, 2);
    } else if (i == "bell") {
        const Point h = Hand(1, pose.armRight);
        cairo_move_to(cr, h.x - 8, h.y - 6);
        cairo_curve_to(cr, h.x - 6, h.y - 20, h.x + 6, h.y - 20, h.x + 8, h.y - 6);
        cairo_close_path(cr);
        FillStroke(cr, kGold, look.outline, 2);
    } else if (i == "fx") {
        Ellipse(cr, 50, 94, pose.hit ? 11 : 9, pose.hit ? 11 : 9);
        // The gradient keeps radius 11 while the orb grows from 9 to 11. At rest the rim therefore
        // shows a colour 80 percent of the way from white to the accent, and a hit brings out the
        // full accent.
        cairo_pattern_t* glow = cairo_pattern_create_radial(50, 94, 1, 50, 94, 11);
        cairo_pattern_add_color_stop_rgb(glow, 0, 1, 1, 1);
        cairo_pattern_add_color_stop_rgb(glow, 1, a.r, a.g, a.b);
        cairo_set_source(cr, glow);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(glow);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    }
    // Keyboards already show a hit by their lit key, so they get no marks. The four lines are
    // gathered into one path and stroked together.
    if (pose.hit && i != "chords" && i != "pad" && i != "arp") {  // motion marks
        SetSource(cr, look.accent.Mix(kWhite, 0.3));
        cairo_set_line_width(cr, 2.5);
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, 50 + side * 40, 60);
            cairo_line_to(cr, 50 + side * 46, 56);
            cairo_move_to(cr, 50 + side * 41, 68);
            cairo_line_to(cr, 50 + side * 48, 68);
        }
        cairo_stroke(cr);
    }
}

// Any frame other than 0 counts as a hit, and frames 1 and 2 differ by which arm or expression
// changes. Names without a branch, fx among them, take the last one.
Pose CharacterPainter::PerformerPose(const std::string& i, int frame) {
    Pose p;
    const bool hit = frame != 0;
    p.hit = hit;
    if (i == "drums" || i == "kick" || i == "snare" || i == "hats") {
        // Frame 1 lowers the left arm to 55 degrees while the right stays raised at 130, and frame
        // 2 swaps them. Frame 0 keeps both raised, ready to strike.
        p.armLeft = frame == 1 ? 55 : 130;
        p.armRight = frame == 2 ? 55 : 130;
        p.mouth = hit ? 0.35 : 0;
    } else if (i == "perc") {
        p.armLeft = frame == 1 ? 150 : 110;
        p.armRight = frame == 2 ? 150 : 110;
        p.mouth = hit ? 0.3 : 0;
    } else if (i == "bass") {
        p.armLeft = 35;
        p.armRight = frame == 0 ? 95 : frame == 1 ? 120 : 70;
        p.look = -0.6;
    } else if (i == "chords" || i == "pad" || i == "arp") {
        // Here the smaller angle is the key press: going from 35 to 22 degrees lowers the hand
        // from about y 98 to y 100.4 and moves it inwards.
        p.armLeft = frame == 1 ? 22 : 35;
        p.armRight = frame == 2 ? 22 : 35;
        p.blink = i == "pad" && hit;
        p.mouth = frame == 2 ? 0.2 : 0;
    } else if (i == "lead") {
        p.armLeft = 70;
        p.armRight = 85;
        p.blink = frame == 2;
        p.look = 0.8;
    } else if (i == "voice") {
        p.armRight = 150;
        p.armLeft = frame == 1 ? 110 : frame == 2 ? 70 : 30;
        p.mouth = frame == 1 ? 1 : frame == 2 ? 0.6 : 0;
        p.blink = frame == 1;
    } else if (i == "bell") {
        p.armRight = frame == 1 ? 165 : 125;
        p.armLeft = 30;
        p.mouth = hit ? 0.4 : 0;
    } else {
        p.armLeft = hit ? 130 : 95;
        p.armRight = hit ? 130 : 95;
        p.mouth = frame == 1 ? 0.7 : 0;
    }
    return p;
}

// Each case changes just what differs from the default Pose, whose arms hang at 20 degrees. An
// unknown frame gives the plain idle pose with a slight look to the right.
Pose CharacterPainter::IdlePose(int frame) {
    Pose p;
    switch (frame) {
        case 1: p.blink = true; break;
        case 2:
            p.armRight = 155;
            p.mouth = 0.4;
            break;
        case 3:
            p.armRight = 120;
            p.mouth = 0.4;
            break;
        case 4:
            p.armLeft = p.armRight = 150;
            p.mouth = 0.8;
            p.blink = true;
            break;
        default: p.look = 0.3; break;
    }
    return p;
}

}  // namespace gen

/*
 * Draws one character as a stack of flat layers, from the shadow up to the arms. Paint scales the
 * design space to the box, asks BodyPainter for the family named in the look, and adds the
 * headwear and prop chosen by the instrument's name. Hand turns arm angles into positions and is
 * used for both the arms and the held props, which keeps the two together. PerformerPose and
 * IdlePose only fill in a Pose for a frame number, which Paint then takes as input.
 */
#include "tools/gen/CharacterPainter.h"

#include <algorithm>
#include <cmath>

#include "tools/gen/BodyPainter.h"
#include "tools/gen/CairoKit.h"

namespace gen {
namespace {

constexpr double kDesignW = 100, kDesignH = 125;
using figure::FillStroke;
using figure::kDark;
using figure::kGold;
using figure::kLine;
using figure::kWhite;
using figure::Oval;
using figure::Point;

Point Shoulder(double side) { return {50 + side * 26, 80}; }

// The arm is 22 units long. 0 degrees hangs straight down, 90 points outwards, and beyond 90 the
// cosine turns negative and lifts the hand above the shoulder: side 1 at 150 degrees gives about
// (87, 61).
Point Hand(double side, double angleDeg) {
    const double a = angleDeg * M_PI / 180;
    const Point s = Shoulder(side);
    return {s.x + side * std::sin(a) * 22, s.y + std::cos(a) * 22};
}

}  // namespace

void CharacterPainter::Paint(cairo_t* cr, double w, double h, const CharacterLook& look, const Pose& pose) {
    cairo_save(cr);
    // The smaller ratio keeps the proportions; spare width is split between both sides and spare
    // height goes on top. A 200 x 200 box gives a scale of 1.6, 20 units free on each side and
    // none above.
    const double s = std::min(w / kDesignW, h / kDesignH);
    cairo_translate(cr, (w - kDesignW * s) / 2, h - kDesignH * s);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);

    Oval(cr, 50, 121, 30, 3.5);  // shadow
    SetSource(cr, kDark, 0.3);
    cairo_fill(cr);
    const figure::BodyPainter& body = figure::BodyPainter::Named(look.body);
    body.Back(cr, look);
    body.Legs(cr, look);
    body.Torso(cr, look);
    body.Face(cr, look, pose);
    if (!look.waiting) {
        // The inner save keeps the hat's shift from moving the prop and arms drawn after it.
        cairo_save(cr);
        const Point hat = body.HatShift(look);
        cairo_translate(cr, hat.x, hat.y);
        Headwear(cr, look);
        cairo_restore(cr);
    }
    // The prop goes over the body but under the arms, so the hands cover the ends of the sticks
    // and handles they hold.
    Prop(cr, look, pose);
    body.Arm(cr, look, Shoulder(-1), Hand(-1, pose.armLeft));
    body.Arm(cr, look, Shoulder(1), Hand(1, pose.armRight));
    cairo_restore(cr);
}

// Coordinates are those of the round body's head; Paint has already moved the origin for other
// families. A name that matches no branch draws nothing.
void CharacterPainter::Headwear(cairo_t* cr, const CharacterLook& look) {
    const std::string& i = look.instrument;
    const Rgb& a = look.accent;
    if (i == "drums" || i == "kick") {
        RoundRect(cr, 20, 40, 60, 8, 4);
        FillStroke(cr, a, look.outline);
        Oval(cr, 82, 46, 5, 3);
        FillStroke(cr, a, look.outline);
    } else if (i == "bass") {
        // Angles grow clockwise on screen because y points down, so pi to 2 pi is the upper half:
        // a dome whose flat edge lies at y 40.
        cairo_arc(cr, 50, 40, 22, M_PI, 2 * M_PI);
        cairo_close_path(cr);
        FillStroke(cr, a, look.outline);
        Oval(cr, 50, 16, 6, 6);
        FillStroke(cr, kWhite, look.outline);
    } else if (i == "chords" || i == "pad") {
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
        cairo_stroke(cr);
        Oval(cr, 59, 78, 3, 3);
        FillStroke(cr, a, look.outline, 1.5);
    } else if (i == "fx") {
        cairo_move_to(cr, 50, 34);
        cairo_curve_to(cr, 48, 24, 56, 18, 54, 8);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Oval(cr, 54, 7, 5, 5);
        FillStroke(cr, a, look.outline, 2);
    } else if (i == "bell") {
        cairo_move_to(cr, 32, 38);
        // Five spikes of 9 units each span x 32 to 77, with tips alternating between y 22 and 28.
        // The last valley ends at 77, which is where the right edge goes down.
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
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, 38 + k * 7, 36);
            cairo_line_to(cr, 41 + k * 7, 20 + (k % 2) * 4);
            cairo_line_to(cr, 45 + k * 7, 36);
        }
        FillStroke(cr, a, look.outline);
    } else if (i == "perc") {
        // Petals lie 72 degrees apart on a circle of radius 6; the centre is painted after them to
        // cover where they meet.
        for (int k = 0; k < 5; ++k) {
            const double ang = k * 2 * M_PI / 5;
            Oval(cr, 68 + 6 * std::cos(ang), 36 + 6 * std::sin(ang), 4, 4);
            FillStroke(cr, a, look.outline, 1.5);
        }
        Oval(cr, 68, 36, 3, 3);
        FillStroke(cr, kGold, look.outline, 1.5);
    }
}

// Props held in the hands are placed through Hand with the pose's angles, so they follow the arms
// from frame to frame; the others stand at fixed points.
void CharacterPainter::Prop(cairo_t* cr, const CharacterLook& look, const Pose& pose) {
    const std::string& i = look.instrument;
    const Rgb& a = look.accent;
    const Rgb flash = pose.hit ? a.Mix(kWhite, 0.6) : a;
    // Each stick runs from the hand 10 units outwards and 14 up. Only the branches with something
    // to strike call this.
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
        Oval(cr, 50, 98, 22, 6);
        FillStroke(cr, pose.hit ? kWhite : Rgb{0.92, 0.9, 0.85}, look.outline);
        sticks();
    } else if (i == "kick") {
        Oval(cr, 50, 100, 22, 18);
        FillStroke(cr, kWhite, look.outline);
        Oval(cr, 50, 100, 15, 12);
        FillStroke(cr, flash, look.outline, 2);
        sticks();
    } else if (i == "hats") {
        cairo_move_to(cr, 86, 122);
        cairo_line_to(cr, 86, 84);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 2.5);
        cairo_stroke(cr);
        Oval(cr, 86, 84 - (pose.hit ? 2 : 0), 13, 3.5);
        FillStroke(cr, kGold, look.outline, 2);
        sticks();
    } else if (i == "perc") {
        for (double side : {-1.0, 1.0}) {
            const Point h = Hand(side, side < 0 ? pose.armLeft : pose.armRight);
            Oval(cr, h.x + side * 3, h.y - 9, 6, 8);
            FillStroke(cr, side < 0 ? a : kGold, look.outline, 2);
        }
    } else if (i == "bass") {
        cairo_move_to(cr, 44, 98);
        cairo_line_to(cr, 86, 62);
        SetSource(cr, look.outline);
        cairo_set_line_width(cr, 7);
        // The path is kept for a second, thinner stroke on top: 7 units under 4 leaves an outline
        // of 1.5 on each side.
        cairo_stroke_preserve(cr);
        cairo_set_source_rgb(cr, 0.55, 0.35, 0.2);
        cairo_set_line_width(cr, 4);
        cairo_stroke(cr);
        Oval(cr, 40, 100, 15, 12);
        FillStroke(cr, flash, look.outline);
        Oval(cr, 42, 99, 4, 4);
        SetSource(cr, kDark);
        cairo_fill(cr);
    } else if (i == "chords" || i == "pad" || i == "arp") {
        RoundRect(cr, 14, 94, 72, 18, 3);
        FillStroke(cr, i == "pad" ? a.Mix(kDark, 0.4) : kDark, look.outline);
        for (int k = 0; k < 8; ++k) {
            cairo_rectangle(cr, 17 + k * 8.3, 99, 7, 11);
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
        Oval(cr, h.x - 3, h.y - 9, 5, 6);
        FillStroke(cr, Rgb{0.75, 0.75, 0.8}, look.outline, 2);
    } else if (i == "bell") {
        const Point h = Hand(1, pose.armRight);
        cairo_move_to(cr, h.x - 8, h.y - 6);
        cairo_curve_to(cr, h.x - 6, h.y - 20, h.x + 6, h.y - 20, h.x + 8, h.y - 6);
        cairo_close_path(cr);
        FillStroke(cr, kGold, look.outline, 2);
    } else if (i == "fx") {
        Oval(cr, 50, 94, pose.hit ? 11 : 9, pose.hit ? 11 : 9);
        // The gradient runs from white to the accent at radius 11, so at rest, with a radius of 9,
        // the ball stops just short of the full accent. cairo_set_source takes its own reference,
        // so the pattern can be destroyed after the fill.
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
    // Keyboards are left out, since a lit key already shows their hit.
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

// Any frame other than 0 sets hit, which Prop reads for its flashes and motion marks.
Pose CharacterPainter::PerformerPose(const std::string& i, int frame) {
    Pose p;
    const bool hit = frame != 0;
    p.hit = hit;
    if (i == "drums" || i == "kick" || i == "snare" || i == "hats") {
        // One arm strikes at 55 degrees while the other stays up at 130: left in frame 1, right in
        // frame 2, both raised in frame 0.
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
        // At 150 degrees the hand is above the shoulder, and Prop draws the microphone just over
        // it, beside the face.
        p.armRight = 150;
        p.armLeft = frame == 1 ? 110 : frame == 2 ? 70 : 30;
        p.mouth = frame == 1 ? 1 : frame == 2 ? 0.6 : 0;
        p.blink = frame == 1;
    } else if (i == "bell") {
        p.armRight = frame == 1 ? 165 : 125;
        p.armLeft = 30;
        p.mouth = hit ? 0.4 : 0;
    } else {
        // Covers fx and any name without a branch; both arms rise together and only the first hit
        // opens the mouth.
        p.armLeft = hit ? 130 : 95;
        p.armRight = hit ? 130 : 95;
        p.mouth = frame == 1 ? 0.7 : 0;
    }
    return p;
}

// Hit stays false here, so Prop draws no motion marks. Frames 2 and 3 differ just in the right
// arm, 155 against 120 degrees, so alternating them makes the wave.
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

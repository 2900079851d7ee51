/*
 * Paints a robot with cairo from boxes, tubes and ovals in fixed coordinates centred on x = 50.
 * Only the head varies with look.build: Back, HeadPath and HatShift each switch on the build
 * modulo four, and their cases must stay in step. Body, screen, legs and arms are the same for
 * each build, so a new head has to fit round the same screen and neck.
 */
#include "tools/gen/RobotBody.h"

#include <algorithm>

namespace gen::figure {

Rgb RobotBody::Light(const CharacterLook& look) { return look.accent.Mix(kWhite, 0.25); }

void RobotBody::Antenna(cairo_t* cr, const CharacterLook& look, Point base, Point tip) {
    cairo_move_to(cr, base.x, base.y);
    cairo_line_to(cr, tip.x, tip.y);
    Tube(cr, 6, Steel(look), look.outline);
    Oval(cr, tip.x, tip.y, 5, 5);
    FillStroke(cr, Light(look), look.outline, 2.2);
}

void RobotBody::Back(cairo_t* cr, const CharacterLook& look) const {
    // Antenna bases lie on or just below the head tops set in HeadPath: the box starts at y = 26
    // and its antenna at 30, the dome at 20 and its antenna at 22. A lower head top would leave
    // the antenna floating.
    switch (look.build % 4) {
        case 0:
            Antenna(cr, look, {50, 30}, {50, 8});
            for (double side : {-1.0, 1.0}) {  // ear bolts
                RoundRect(cr, 50 + side * 28 - 5, 38, 10, 22, 3);
                FillStroke(cr, Steel(look), look.outline);
            }
            break;
        case 1:
            Antenna(cr, look, {42, 30}, {26, 6});
            Antenna(cr, look, {58, 30}, {74, 6});
            break;
        case 2: Antenna(cr, look, {50, 22}, {50, 6}); break;
        default:
            Antenna(cr, look, {38, 24}, {32, 6});
            Antenna(cr, look, {62, 24}, {68, 6});
            break;
    }
}

void RobotBody::Legs(cairo_t* cr, const CharacterLook& look) const {
    for (double side : {-1.0, 1.0}) {
        cairo_move_to(cr, 50 + side * 11, 104);
        cairo_line_to(cr, 50 + side * 11, 114);
        Tube(cr, 8, Steel(look), look.outline);
        RoundRect(cr, 50 + side * 12 - 9, 113, 18, 8, 2.5);
        FillStroke(cr, look.skin.Scaled(0.7), look.outline);
    }
}

// Only lays down the path; the caller fills and strokes it. Each shape ends at y = 72, where it
// meets the neck.
void RobotBody::HeadPath(cairo_t* cr, int build) {
    switch (build % 4) {
        case 0: RoundRect(cr, 25, 26, 50, 46, 6); break;
        case 1: RoundRect(cr, 10, 30, 80, 42, 10); break;
        case 2:
            cairo_move_to(cr, 20, 72);
            cairo_line_to(cr, 20, 50);
            // With y downwards, going from pi to 2 pi passes over the top, from (20, 50) to (80,
            // 50), and peaks at y = 20.
            cairo_arc(cr, 50, 50, 30, M_PI, 2 * M_PI);
            cairo_line_to(cr, 80, 72);
            cairo_close_path(cr);
            break;
        default: RoundRect(cr, 24, 24, 52, 48, 4); break;
    }
}

void RobotBody::Torso(cairo_t* cr, const CharacterLook& look) const {
    RoundRect(cr, 8, 74, 84, 34, 4);
    FillStroke(cr, look.skin.Scaled(0.88), look.outline, kLine * 1.2);
    RoundRect(cr, 34, 80, 32, 18, 3);  // chest panel with three lights
    FillStroke(cr, Tint(look, kDark), look.outline, 2);
    const Rgb lights[] = {Light(look), Tint(look, kGold), Tint(look, Rgb{1, 0.35, 0.4})};
    for (int k = 0; k < 3; ++k) {
        Oval(cr, 41 + k * 9, 89, 3, 3);
        SetSource(cr, lights[k]);
        cairo_fill(cr);
    }
    // Spans y = 70 to 76, bridging the gap between the head's lower edge at 72 and the body's
    // upper edge at 74. The head comes after it and covers its top.
    RoundRect(cr, 42, 70, 16, 6, 1);  // neck
    FillStroke(cr, Steel(look), look.outline, 2);
    HeadPath(cr, look.build);
    FillStroke(cr, look.skin, look.outline, kLine * 1.2);
    for (double x : {24.0, 76.0}) {  // rivets
        Oval(cr, x, 66, 1.8, 1.8);
        SetSource(cr, look.outline);
        cairo_fill(cr);
    }
}

void RobotBody::Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const {
    RoundRect(cr, 26, 38, 48, 30, 6);  // the screen
    FillStroke(cr, Tint(look, kDark.Mix(look.accent, 0.12)), look.outline, 2.4);
    const Rgb light = Light(look);
    SetSource(cr, light);
    // Both eyes are gathered into one path and filled once after the loop, in the colour already
    // set.
    for (double side : {-1.0, 1.0}) {
        const double ex = 50 + side * 11 + pose.look * 2.5, ey = 49;
        if (pose.blink) RoundRect(cr, ex - 6, ey - 1, 12, 3, 1.5);
        else RoundRect(cr, ex - 4.5, ey - 6, 9, 12, 3);
    }
    cairo_fill(cr);
    if (pose.mouth <= 0.05) {
        cairo_move_to(cr, 42, 60);
        cairo_curve_to(cr, 46, 64, 54, 64, 58, 60);
        Line(cr, light, 2.5);
        return;
    }
    // An equaliser: bars as tall as the mouth is open.
    const double open = std::clamp(pose.mouth, 0.0, 1.0);
    const double heights[] = {0.5, 0.9, 1.0, 0.7, 0.45};
    for (int k = 0; k < 5; ++k) {
        // Bars are centred on y = 61 and never shorter than 2, so a barely open mouth still shows.
        // The middle one is 5.5 tall at half open and 9 at full, reaching from 56.5 to 65.5: below
        // the open eyes, which end at 55, and above the screen's edge at 68.
        const double bar = 2 + 7 * open * heights[k];
        cairo_rectangle(cr, 39 + k * 4.6, 61 - bar / 2, 3.2, bar);
    }
    SetSource(cr, light);
    cairo_fill(cr);
}

void RobotBody::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    Tube(cr, 9, Steel(look), look.outline);
    Oval(cr, (s.x + h.x) / 2, (s.y + h.y) / 2, 4, 4);  // elbow joint
    FillStroke(cr, look.skin.Scaled(0.8), look.outline, 2);
    Oval(cr, s.x, s.y, 6, 6);
    FillStroke(cr, look.skin.Scaled(0.8), look.outline, 2);
    Hand(cr, look.skin, look, h, 6);
    cairo_move_to(cr, h.x - 3, h.y);  // the grip's slot
    cairo_line_to(cr, h.x + 3, h.y);
    Line(cr, look.outline, 2);
}

Point RobotBody::HatShift(const CharacterLook& look) const {
    // The dome and the can have the highest tops, 20 and 24, so they lift the hat most.
    switch (look.build % 4) {
        case 2: return {0, -14};
        case 3: return {0, -10};
        default: return {0, -4};
    }
}

}  // namespace gen::figure

/*
 * Picks the painter for a body name and supplies the parts bodies have in common: legs, arms,
 * hands and a face. Legs, Face and Arm work from an instance, while the helpers below them need
 * none. Face passes through CuteFace to Eyes and Mouth, and the pose decides blink, gaze and mouth
 * opening. Each part paints over what is already there, so the order of calls decides what covers
 * what.
 */
#include "tools/gen/BodyPainter.h"

#include <algorithm>
#include <stdexcept>

#include "tools/gen/BlobBody.h"
#include "tools/gen/CryptBody.h"
#include "tools/gen/GardenBody.h"
#include "tools/gen/MothBody.h"
#include "tools/gen/ReefBody.h"
#include "tools/gen/RobotBody.h"

namespace gen::figure {

// The painters are built on the first call and live until the program ends, so callers may keep
// the reference and must not delete it. Names must match exactly: "Blob" throws.
const BodyPainter& BodyPainter::Named(const std::string& body) {
    static const BlobBody blob;
    static const GardenBody garden;
    static const MothBody moth;
    static const CryptBody crypt;
    static const RobotBody robot;
    static const ReefBody reef;
    if (body == "blob") return blob;
    if (body == "garden") return garden;
    if (body == "moth") return moth;
    if (body == "crypt") return crypt;
    if (body == "robot") return robot;
    if (body == "reef") return reef;
    throw std::invalid_argument("body is blob, garden, moth, crypt, robot or reef, not '" + body + "'");
}

// Only a waiting character is greyed; any other keeps its colour unchanged.
Rgb BodyPainter::Tint(const CharacterLook& look, const Rgb& c) {
    return look.waiting ? c.Mix(Rgb{0.72, 0.72, 0.76}, 0.7) : c;
}

void BodyPainter::Legs(cairo_t* cr, const CharacterLook& look) const {
    for (double x : {38.0, 62.0}) {
        RoundRect(cr, x - 6, 104, 12, 17, 5);
        FillStroke(cr, look.skin.Scaled(0.8), look.outline);
    }
}

void BodyPainter::Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const {
    CuteFace(cr, look, pose, {50, 58});
}

// Draws from s to h, and the hand goes on last to cover the tube's end.
void BodyPainter::Arm(cairo_t* cr, const CharacterLook& look, Point s, Point h) const {
    cairo_move_to(cr, s.x, s.y);
    cairo_line_to(cr, h.x, h.y);
    Tube(cr, 10, look.skin, look.outline);
    Hand(cr, look.skin, look, h);
}

void BodyPainter::Hand(cairo_t* cr, const Rgb& fill, const CharacterLook& look, Point h, double r) {
    Oval(cr, h.x, h.y, r, r);
    FillStroke(cr, fill, look.outline, kLine * 0.8);
}

// c is the middle between the eyes, and the rest hangs from it: with Face's centre of (50, 58) the
// mouth is at y = 74. Alternate looks get no blush.
void BodyPainter::CuteFace(cairo_t* cr, const CharacterLook& look, const Pose& pose, Point c) {
    Eyes(cr, look, pose, c);
    if (!look.alternate) {
        for (double side : {-1.0, 1.0}) {
            Oval(cr, c.x + side * 21, c.y + 12, 5, 3);
            cairo_set_source_rgba(cr, 1, 0.45, 0.55, 0.45);
            cairo_fill(cr);
        }
    }
    Mouth(cr, look, pose, {c.x, c.y + 16});
}

void BodyPainter::Eyes(cairo_t* cr, const CharacterLook& look, const Pose& pose, Point c) {
    for (double side : {-1.0, 1.0}) {
        const double ex = c.x + side * 11, ey = c.y;
        // A closed eye is a single curve for both looks, so the pupils below are skipped.
        if (pose.blink) {
            cairo_move_to(cr, ex - 7, ey);
            cairo_curve_to(cr, ex - 3, ey + 4, ex + 3, ey + 4, ex + 7, ey);
            Line(cr, look.outline, kLine);
            continue;
        }
        if (look.alternate) {
            Oval(cr, ex, ey, 8, 9);
            cairo_pattern_t* glow = cairo_pattern_create_radial(ex, ey, 1, ex, ey, 9);
            cairo_pattern_add_color_stop_rgb(glow, 0, 1, 1, 0.85);
            cairo_pattern_add_color_stop_rgb(glow, 1, look.accent.r, look.accent.g, look.accent.b);
            cairo_set_source(cr, glow);
            // The path is kept because the outline is stroked along it next. The pattern can be
            // released straight away, as the context holds its own reference.
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(glow);
            Line(cr, look.outline, kLine);
            Oval(cr, ex + pose.look * 2, ey, 1.6, 5.5);
            SetSource(cr, kDark);
            cairo_fill(cr);
        } else {
            Oval(cr, ex, ey, 8, 9.5);
            FillStroke(cr, kWhite, look.outline);
            // The gaze shifts the pupil and the glint below it together: a look of 1 moves both
            // 2.5 units to the right.
            Oval(cr, ex + pose.look * 2.5, ey + 1, 4.5, 5);
            SetSource(cr, kDark);
            cairo_fill(cr);
            Oval(cr, ex + pose.look * 2.5 - 1.6, ey - 1.2, 1.5, 1.5);
            SetSource(cr, kWhite);
            cairo_fill(cr);
        }
    }
}

void BodyPainter::Mouth(cairo_t* cr, const CharacterLook& look, const Pose& pose, Point at) {
    const double mx = at.x, my = at.y;
    // A nearly shut mouth becomes a smile line, as an oval this flat would not read as open.
    if (pose.mouth <= 0.05) {
        cairo_move_to(cr, mx - 8, my);
        cairo_curve_to(cr, mx - 4, my + 6, mx + 4, my + 6, mx + 8, my);
        Line(cr, look.outline, kLine);
    } else {
        // At 0.6 the opening is 7.2: the mouth's oval reaches from 1 above to 8.2 below the given
        // point, and the tongue ends at about 8.1, just inside it.
        const double open = 3 + 7 * std::clamp(pose.mouth, 0.0, 1.0);
        Oval(cr, mx, my + open / 2, 7, open / 2 + 1);
        FillStroke(cr, kDark, look.outline);
        Oval(cr, mx, my + open * 0.8, 4, open * 0.25 + 0.5);
        cairo_set_source_rgb(cr, 1, 0.45, 0.5);
        cairo_fill(cr);
    }
    // Drawn last so the fangs lie over the mouth, open or shut.
    if (look.alternate) {  // two little fangs
        for (double side : {-1.0, 1.0}) {
            cairo_move_to(cr, mx + side * 5, my + 1);
            cairo_line_to(cr, mx + side * 3, my + 5);
            cairo_line_to(cr, mx + side * 1.5, my + 1.5);
            cairo_close_path(cr);
            FillStroke(cr, kWhite, look.outline, 1.2);
        }
    }
}

}  // namespace gen::figure

#pragma once
#include "tools/gen/BodyPainter.h"

namespace gen::figure {

// Robots: a metal box body with a chest panel, a screen face with light eyes and an equaliser
// mouth, and a head by build: a box with one antenna, a wide set with two, a dome, a tall can.
class RobotBody : public BodyPainter {
public:
    void Back(cairo_t* cr, const CharacterLook& look) const override;
    void Legs(cairo_t* cr, const CharacterLook& look) const override;
    void Torso(cairo_t* cr, const CharacterLook& look) const override;
    void Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const override;
    void Arm(cairo_t* cr, const CharacterLook& look, Point shoulder, Point hand) const override;
    Point HatShift(const CharacterLook& look) const override;

private:
    static Rgb Steel(const CharacterLook& look) { return Tint(look, kSteel); }
    static Rgb Light(const CharacterLook& look);
    static void HeadPath(cairo_t* cr, int build);
    static void Antenna(cairo_t* cr, const CharacterLook& look, Point base, Point tip);
};

}  // namespace gen::figure

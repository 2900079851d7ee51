#pragma once
#include "tools/gen/BodyPainter.h"

namespace gen::figure {

// The crypt band: floating ghosts (builds 0 and 3) and skeletons (builds 1 and 2).
class CryptBody : public BodyPainter {
public:
    void Legs(cairo_t* cr, const CharacterLook& look) const override;
    void Torso(cairo_t* cr, const CharacterLook& look) const override;
    void Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const override;
    void Arm(cairo_t* cr, const CharacterLook& look, Point shoulder, Point hand) const override;
    Point HatShift(const CharacterLook& look) const override;

private:
    static bool IsGhost(const CharacterLook& look) { return look.build % 4 == 0 || look.build % 4 == 3; }
    // The ghost floats off the middle, away from the side its tail curls to.
    static double GhostShift(const CharacterLook& look) { return look.build % 4 == 3 ? 10 : -10; }
    static Rgb Sheet(const CharacterLook& look);
    static Rgb Bone(const CharacterLook& look);
    static void Ghost(cairo_t* cr, const CharacterLook& look);
    static void Ribs(cairo_t* cr, const CharacterLook& look);
    static void Skull(cairo_t* cr, const CharacterLook& look, const Pose& pose);
};

}  // namespace gen::figure

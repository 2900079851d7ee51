#pragma once
#include "tools/gen/BodyPainter.h"

namespace gen::figure {

// Garden folk: a daisy, a tulip, a sprouting bean and a mushroom, on stems and leaves.
class GardenBody : public BodyPainter {
public:
    void Back(cairo_t* cr, const CharacterLook& look) const override;
    void Legs(cairo_t* cr, const CharacterLook& look) const override;
    void Torso(cairo_t* cr, const CharacterLook& look) const override;
    void Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const override;
    void Arm(cairo_t* cr, const CharacterLook& look, Point shoulder, Point hand) const override;
    Point HatShift(const CharacterLook& look) const override;

private:
    static Rgb Leaf(const CharacterLook& look);
    // A pointed leaf from base to tip, as wide as width.
    static void LeafShape(cairo_t* cr, Point base, Point tip, double width);
    static void Daisy(cairo_t* cr, const CharacterLook& look);
    static void Tulip(cairo_t* cr, const CharacterLook& look);
    static void Mushroom(cairo_t* cr, const CharacterLook& look);
};

}  // namespace gen::figure

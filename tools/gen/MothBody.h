#pragma once
#include "tools/gen/BodyPainter.h"

namespace gen::figure {

// Moths: a fuzzy body, wide wings with eye spots and feathery antennae. The build
// picks the wings: broad, pointed, long-tailed or small with big antennae.
class MothBody : public BodyPainter {
public:
    void Back(cairo_t* cr, const CharacterLook& look) const override;
    void Legs(cairo_t* cr, const CharacterLook& look) const override;
    void Torso(cairo_t* cr, const CharacterLook& look) const override;
    void Arm(cairo_t* cr, const CharacterLook& look, Point shoulder, Point hand) const override;

private:
    static void Wing(cairo_t* cr, const CharacterLook& look, double side);
    static void Antenna(cairo_t* cr, const CharacterLook& look, double side);
};

}  // namespace gen::figure

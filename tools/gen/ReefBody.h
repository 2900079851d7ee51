#pragma once
#include "tools/gen/BodyPainter.h"

namespace gen::figure {

// Reef creatures by build: a fish with fins and a fan tail, a hermit crab in its spiral shell,
// an octopus on curling arms and a spiky puffer.
class ReefBody : public BodyPainter {
public:
    void Back(cairo_t* cr, const CharacterLook& look) const override;
    void Legs(cairo_t* cr, const CharacterLook& look) const override;
    void Torso(cairo_t* cr, const CharacterLook& look) const override;
    void Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const override;
    void Arm(cairo_t* cr, const CharacterLook& look, Point shoulder, Point hand) const override;
    Point HatShift(const CharacterLook& look) const override;

private:
    enum class Kind { Fish, Crab, Octopus, Puffer };
    static Kind KindOf(const CharacterLook& look) { return static_cast<Kind>(look.build % 4); }
    static Rgb Fin(const CharacterLook& look) { return look.skin.Mix(look.accent, 0.35); }
    static void FishFins(cairo_t* cr, const CharacterLook& look);
    static void Shell(cairo_t* cr, const CharacterLook& look);
    static void Spikes(cairo_t* cr, const CharacterLook& look);
    static void Scales(cairo_t* cr, const CharacterLook& look);
};

}  // namespace gen::figure

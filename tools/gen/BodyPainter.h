#pragma once
#include <cairo.h>
#include <string>

#include "tools/gen/CharacterLook.h"
#include "tools/gen/FigureKit.h"

namespace gen::figure {

// One family of band characters: how its body, face, arms and legs look. The character painter
// lays them out around the same face and shoulders, so every family animates alike.
class BodyPainter {
public:
    virtual ~BodyPainter() = default;
    // blob, garden, moth, crypt, robot or reef; throws std::invalid_argument otherwise.
    static const BodyPainter& Named(const std::string& body);

    // Behind the body: wings, petals, shells.
    virtual void Back(cairo_t*, const CharacterLook&) const {}
    virtual void Legs(cairo_t* cr, const CharacterLook& look) const;
    virtual void Torso(cairo_t* cr, const CharacterLook& look) const = 0;
    virtual void Face(cairo_t* cr, const CharacterLook& look, const Pose& pose) const;
    virtual void Arm(cairo_t* cr, const CharacterLook& look, Point shoulder, Point hand) const;
    // How far this head sits from the round body's, so a hat lands on it.
    virtual Point HatShift(const CharacterLook&) const { return {0, 0}; }

protected:
    // A fixed colour of the family (a leaf, a metal), greyed like the skin of a waiting character.
    static Rgb Tint(const CharacterLook& look, const Rgb& c);
    // Two eyes around centre and a mouth below them; the alternate look glows and shows fangs.
    static void CuteFace(cairo_t* cr, const CharacterLook& look, const Pose& pose, Point centre);
    static void Eyes(cairo_t* cr, const CharacterLook& look, const Pose& pose, Point centre);
    static void Mouth(cairo_t* cr, const CharacterLook& look, const Pose& pose, Point at);
    static void Hand(cairo_t* cr, const Rgb& fill, const CharacterLook& look, Point hand, double r = 6);
};

}  // namespace gen::figure

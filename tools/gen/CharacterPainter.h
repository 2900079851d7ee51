#pragma once
#include <cairo.h>

#include "tools/gen/CharacterLook.h"

namespace gen {

// Draws a band character in the body of its family, standing on the bottom edge of a w x h box,
// in a 100 x 125 design space scaled to fit. Flat shapes with a thick outline stay readable at
// phone size.
class CharacterPainter {
public:
    static void Paint(cairo_t* cr, double w, double h, const CharacterLook& look, const Pose& pose);
    // The pose frames a performer cycles through: 0 ready, 1 and 2 two alternating hits.
    static Pose PerformerPose(const std::string& instrument, int frame);
    // Waiting default character: 0 idle, 1 blink, 2 and 3 a wave, 4 a cheer.
    static Pose IdlePose(int frame);

private:
    static void Headwear(cairo_t* cr, const CharacterLook& look);
    static void Prop(cairo_t* cr, const CharacterLook& look, const Pose& pose);
};

}  // namespace gen

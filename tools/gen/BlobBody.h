#pragma once
#include "tools/gen/BodyPainter.h"

namespace gen::figure {

// The plain round folk of a mod that names no body: four builds, small horns when alternate.
class BlobBody : public BodyPainter {
public:
    void Torso(cairo_t* cr, const CharacterLook& look) const override;

private:
    static void Path(cairo_t* cr, int build);
};

}  // namespace gen::figure

#pragma once
#include "engine/core/Math.h"

namespace eng {

// A 2D affine map in screen pixels: p' = (a c; b d) p + (tx, ty). It carries scale and rotation
// of objects down to their children, which layout rectangles do not.
struct Affine2D {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    // Scale, then a counter-clockwise turn in degrees, both about pivot.
    static Affine2D About(Vec2 pivot, Vec2 scale, float degrees);

    Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // this after other.
    Affine2D operator*(const Affine2D& other) const;
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    // An axis-aligned rectangle mapped as closely as a turned rectangle can show it (exact
    // without shear): its new rectangle around the mapped centre, the turn, and a mirror flag.
    struct Placed {
        Rect rect;
        float rotation = 0;
        bool flipVertical = false;
    };
    Placed Place(const Rect& r) const;
};

}  // namespace eng

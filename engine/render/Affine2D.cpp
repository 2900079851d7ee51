/*
 * Builds, combines and takes apart 2D affine maps: About makes an object's own scale and turn, the
 * product stacks it under its parent's map, and Place reads a map back as a rectangle, an angle
 * and a mirror flag.
 */
#include "engine/render/Affine2D.h"

#include <cmath>
#include <numbers>

namespace eng {

Affine2D Affine2D::About(Vec2 pivot, Vec2 scale, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    const float cs = std::cos(r), sn = std::sin(r);
    Affine2D m;
    m.a = cs * scale.x;
    m.b = sn * scale.x;
    m.c = -sn * scale.y;
    m.d = cs * scale.y;
    // Keeps the pivot where it is.
    m.tx = pivot.x - (m.a * pivot.x + m.c * pivot.y);
    m.ty = pivot.y - (m.b * pivot.x + m.d * pivot.y);
    return m;
}

Affine2D Affine2D::operator*(const Affine2D& o) const {
    Affine2D m;
    m.a = a * o.a + c * o.b;
    m.b = b * o.a + d * o.b;
    m.c = a * o.c + c * o.d;
    m.d = b * o.c + d * o.d;
    m.tx = a * o.tx + c * o.ty + tx;
    m.ty = b * o.tx + d * o.ty + ty;
    return m;
}

Affine2D::Placed Affine2D::Place(const Rect& r) const {
    if (IsIdentity()) return {r, 0, false};
    // The first column's length is the x scale, and the determinant divided by it is the signed y
    // scale. A horizontal mirror (a = -1, d = 1) gives sx 1 and sy -1, so it comes out as a 180
    // degree turn plus a vertical flip.
    const float sx = std::hypot(a, b);
    const float sy = sx > 0 ? (a * d - b * c) / sx : 0;
    const Vec2 centre = Apply(r.center());
    const float w = r.width * sx, h = r.height * std::fabs(sy);
    Placed p;
    p.rect = {centre.x - w / 2, centre.y - h / 2, w, h};
    p.rotation = sx > 0 ? std::atan2(b, a) * 180.0f / std::numbers::pi_v<float> : 0;
    p.flipVertical = sy < 0;
    return p;
}

}  // namespace eng

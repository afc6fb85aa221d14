// UiMatrix: a 2D affine transform from an object's UI space to the canvas.
//
// The canvas composes one per object while it walks the hierarchy (placement, then rotation and
// scale), to draw vertices and to hit-test the pointer. Plain value type.
#pragma once

#include "engine/core/Math.h"

namespace quenzo::engine {

struct UiMatrix {
    // Columns (a, b) and (c, d) are the images of the x and y axes; (tx, ty) the origin's.
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;

    static constexpr UiMatrix translation(Vec2 offset) { return {1, 0, 0, 1, offset.x, offset.y}; }

    // The rotation and scale of a transform as seen on screen (its x and y axes projected onto
    // the canvas plane).
    static UiMatrix rotationScale(Quat rotation, Vec3 scale) {
        Vec3 xAxis = rotation * Vec3{scale.x, 0.0f, 0.0f};
        Vec3 yAxis = rotation * Vec3{0.0f, scale.y, 0.0f};
        return {xAxis.x, xAxis.y, yAxis.x, yAxis.y, 0.0f, 0.0f};
    }

    constexpr Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    friend constexpr UiMatrix operator*(const UiMatrix& m, const UiMatrix& n) {
        return {m.a * n.a + m.c * n.b,          m.b * n.a + m.d * n.b,
                m.a * n.c + m.c * n.d,          m.b * n.c + m.d * n.d,
                m.a * n.tx + m.c * n.ty + m.tx, m.b * n.tx + m.d * n.ty + m.ty};
    }

    // Canvas point back into the object's space; false when the object is scaled to nothing.
    bool inverseApply(Vec2 p, Vec2& out) const {
        float determinant = a * d - b * c;
        if (std::fabs(determinant) < 1e-12f) {
            return false;
        }
        float x = p.x - tx;
        float y = p.y - ty;
        out = {(d * x - c * y) / determinant, (-b * x + a * y) / determinant};
        return true;
    }
};

}  // namespace quenzo::engine

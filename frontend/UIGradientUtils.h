// UIGradientUtils: the maths the gradient mesh effects share.
//
// Gradient directions, the matrix that turns a vertex position into a gradient position (its
// second component; 0.5 at the rectangle's centre), corner blending, and the colour multiply
// every effect applies to a vertex. Static helpers; no state.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <array>

namespace quenzo {

class UIGradientUtils {
public:
    struct Matrix2x3 {
        float m00 = 0.0f;
        float m01 = 0.0f;
        float m02 = 0.0f;
        float m10 = 0.0f;
        float m11 = 0.0f;
        float m12 = 0.0f;

        constexpr Matrix2x3() = default;
        constexpr Matrix2x3(float a00, float a01, float a02, float a10, float a11, float a12)
            : m00(a00), m01(a01), m02(a02), m10(a10), m11(a11), m12(a12) {}

        // Note the minus before m01.
        friend constexpr engine::Vec2 operator*(const Matrix2x3& m, engine::Vec2 v) {
            return {m.m00 * v.x - m.m01 * v.y + m.m02, m.m10 * v.x + m.m11 * v.y + m.m12};
        }
    };

    // The unit-square corners of a character quad's vertices 0..3: top left, top right,
    // bottom right, bottom left.
    static constexpr std::array<engine::Vec2, 4> VerticePositions{
        engine::Vec2{0.0f, 1.0f}, engine::Vec2{1.0f, 1.0f}, engine::Vec2{1.0f, 0.0f},
        engine::Vec2{0.0f, 0.0f}};

    // (cos, sin) of the angle in degrees.
    static engine::Vec2 RotationDir(float angle);
    // The direction corrected for the rectangle's shape, normalised; (0, 0) when degenerate.
    static engine::Vec2 CompensateAspectRatio(const engine::UiRect& rect, engine::Vec2 dir);
    static Matrix2x3 LocalPositionMatrix(const engine::UiRect& rect, engine::Vec2 dir);
    // Per channel: a between a1 and a2 and b between b1 and b2 by t.x, then a to b by t.y.
    static engine::Color Bilerp(const engine::Color& a1, const engine::Color& a2,
                                const engine::Color& b1, const engine::Color& b2, engine::Vec2 t);

    // Multiplies the vertex colour by `gradient`: each channel k / 255 * g, clamped, scaled back
    // to 8 bits with halves rounded to the even neighbour.
    static void MultiplyColor(engine::UiVertex& vertex, const engine::Color& gradient);
};

}  // namespace quenzo

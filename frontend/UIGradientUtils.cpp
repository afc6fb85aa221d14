/*
 * Turns an angle into a direction, can reshape it to a rectangle, and folds it into a matrix that
 * maps positions to gradient positions. The colour helpers then blend corner colours and tint
 * vertices. The rectangle's sides are divisors, so the matrix needs a width and height other than
 * zero.
 */
#include "frontend/UIGradientUtils.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace quenzo {

using namespace engine;

namespace {
// The clamp has to precede the cast, since converting an out-of-range float to uint8_t is
// undefined. A channel of 200 with gradient 0.5 gives 100.
uint8_t multiplyChannel(uint8_t channel, float gradient) {
    const float value = std::clamp(static_cast<float>(channel) / 255.0f * gradient, 0.0f, 1.0f);
    // nearbyint rounds halves to even in the default rounding mode: 127.5 becomes 128.
    return static_cast<uint8_t>(std::nearbyint(value * 255.0f));
}
}  // namespace

Vec2 UIGradientUtils::RotationDir(float angle) {
    const float radians = angle * static_cast<float>(kPi / 180.0f);
    return {std::cos(radians), std::sin(radians)};
}

Vec2 UIGradientUtils::CompensateAspectRatio(const UiRect& rect, Vec2 dir) {
    // In a 200 by 100 rectangle (0.707, 0.707) becomes (0.354, 0.707), and (0.447, 0.894) once
    // normalised.
    const Vec2 corrected{dir.x * rect.height / rect.width, dir.y};
    const float length = std::sqrt(corrected.x * corrected.x + corrected.y * corrected.y);
    // The negated test also catches a NaN length. With the zero direction, a matrix for nonzero
    // sides gives 0.5 at every position.
    if (!(length > 0.00001f)) {
        return {0.0f, 0.0f};
    }
    return {corrected.x / length, corrected.y / length};
}

UIGradientUtils::Matrix2x3 UIGradientUtils::LocalPositionMatrix(const UiRect& rect, Vec2 dir) {
    const float c = dir.x;
    const float s = dir.y;
    const float w = rect.width;
    const float h = rect.height;
    const float ax = rect.x / w + 0.5f;
    const float ay = rect.y / h + 0.5f;
    // The third and sixth terms put the rectangle's centre at 0.5. With x and y at -50, sides of
    // 100 and direction (1, 0), heights -50 and 50 give 0 and 1.
    return {c / w, s / h, -(ax * c - ay * s - 0.5f), s / w, c / h, -(ax * s + ay * c - 0.5f)};
}

Color UIGradientUtils::Bilerp(const Color& a1, const Color& a2, const Color& b1, const Color& b2,
                              Vec2 t) {
    auto channel = [t](float first1, float first2, float second1, float second2) {
        const float a = first1 + (first2 - first1) * t.x;
        const float b = second1 + (second2 - second1) * t.x;
        return a + (b - a) * t.y;
    };
    return {channel(a1.r, a2.r, b1.r, b2.r), channel(a1.g, a2.g, b1.g, b2.g),
            channel(a1.b, a2.b, b1.b, b2.b), channel(a1.a, a2.a, b1.a, b2.a)};
}

void UIGradientUtils::MultiplyColor(UiVertex& vertex, const Color& gradient) {
    vertex.r = multiplyChannel(vertex.r, gradient.r);
    vertex.g = multiplyChannel(vertex.g, gradient.g);
    vertex.b = multiplyChannel(vertex.b, gradient.b);
    vertex.a = multiplyChannel(vertex.a, gradient.a);
}

}  // namespace quenzo

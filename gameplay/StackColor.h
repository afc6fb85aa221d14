// StackColor: a colour as hue, saturation and lightness (HSL), each 0 to 1, plus alpha.
//
// Converts to and from RGBA colours through UtilsColor. Small value type, copied by value.
#pragma once

#include "engine/core/Math.h"

namespace quenzo {

struct StackColor {
    float h = 0.0f;  // hue, a full turn is 1
    float s = 0.0f;  // saturation
    float l = 0.0f;  // lightness
    float a = 1.0f;  // alpha

    constexpr StackColor() = default;
    constexpr StackColor(float hue, float saturation, float lightness, float alpha = 1.0f)
        : h(hue), s(saturation), l(lightness), a(alpha) {}
    // Converts both ways without a cast, as it stands for the same colour.
    StackColor(const engine::Color& color);
    operator engine::Color() const;
};

}  // namespace quenzo

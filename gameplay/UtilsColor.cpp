/*
 * Converts colours between RGB and HSL and draws random ones within chosen HSL ranges. Draws come
 * through RandomValue() from one generator, and the finished HSL colour goes through ToColor(),
 * which gets each channel from GetRGB(). FromColor() goes the other way.
 */
#include "gameplay/UtilsColor.h"

#include <algorithm>
#include <chrono>

namespace quenzo {

using engine::Color;

engine::Random& UtilsColor::Random() {
    static engine::Random source(
        static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    return source;
}

Color UtilsColor::GetRandomColor() {
    // Drawn one after the other, in this order.
    const float h = RandomValue();
    const float s = RandomRange(0.3f, 0.4f);
    const float l = RandomRange(0.45f, 0.6f);
    return ToColor(StackColor(h, s, l, 1.0f));
}

Color UtilsColor::GetRandomDarkColor() {
    return ToColor(StackColor(RandomValue(), 0.8f, 0.1f, 1.0f));
}

float UtilsColor::RandomRange(float min, float max) {
    return min + (max - min) * RandomValue();
}

float UtilsColor::RandomValue() {
    return Random().value();
}

StackColor UtilsColor::FromColor(const Color& color) {
    const float max = std::max({color.r, color.g, color.b});
    const float min = std::min({color.r, color.g, color.b});
    const float l = (max + min) * 0.5f;
    // A grey has no hue, and returning here keeps the divisions below from dividing by zero.
    if (max == min) {
        return {0.0f, 0.0f, l, color.a};
    }
    const float d = max - min;
    const float divisor = l > 0.5f ? 2.0f - max - min : max + min;
    const float s = d / divisor;
    float hue = 0.0f;
    if (max == color.r) {
        // Adding 6 keeps the hue from going negative: (1, 0, 0.5) gives -0.5 + 6 = 5.5, and 5.5 /
        // 6 is about 0.917.
        hue = (color.g - color.b) / d + (color.g < color.b ? 6.0f : 0.0f);
    } else if (max == color.g) {
        hue = (color.b - color.r) / d + 2.0f;
    } else if (max == color.b) {
        hue = (color.r - color.g) / d + 4.0f;
    }
    return {hue / 6.0f, s, l, color.a};
}

Color UtilsColor::ToColor(const StackColor& color) {
    // Greys leave before the limits below, so pure black and white come out exact.
    if (color.s == 0.0f) {
        return {color.l, color.l, color.l, color.a};
    }
    // Lightness is kept off 0 and 1, where every hue would read the same.
    float l = color.l > 0.0f ? color.l : 0.001f;
    if (l >= 1.0f) {
        l = 0.999f;
    }
    // Pure red (h 0, s 1, l 0.5) gives q 1 and p 0: red, at 1/3, returns q; green, at 0, returns
    // p; blue wraps from -1/3 to 2/3, where the falling ramp reaches p.
    const float q = l < 0.5f ? (1.0f + color.s) * l : color.s + l - color.s * l;
    const float p = 2.0f * l - q;
    return {GetRGB(p, q, color.h + 1.0f / 3.0f), GetRGB(p, q, color.h),
            GetRGB(p, q, color.h - 1.0f / 3.0f), color.a};
}

bool UtilsColor::IsEqual(const Color& c, const Color& d) {
    return c.r == d.r && c.g == d.g && c.b == d.b && c.a == d.a;
}

// Rises from p to q over the first sixth of the hue circle, holds q up to the half, falls back to
// p by two thirds and stays there. One wrap each way is enough for a hue of 0 to 1 shifted by a
// third.
float UtilsColor::GetRGB(float p, float q, float x) {
    if (x < 0.0f) {
        x += 1.0f;
    }
    if (x > 1.0f) {
        x -= 1.0f;
    }
    if (6.0f * x < 1.0f) {
        return p + (q - p) * 6.0f * x;
    }
    if (2.0f * x < 1.0f) {
        return q;
    }
    if (3.0f * x < 2.0f) {
        return p + (q - p) * (2.0f / 3.0f - x) * 6.0f;
    }
    return p;
}

}  // namespace quenzo

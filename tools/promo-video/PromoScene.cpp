/*
 * Paints one RGB picture of a moving scene for a given moment. The constructor turns the seed into
 * a few fixed numbers, and draw combines them with the time alone, so a picture depends on no
 * earlier one and frames can be drawn in any order. Within draw, values shared by the whole
 * picture come first; then each pixel passes through the layers from back to front, later layers
 * painting over earlier ones.
 */
#include "tools/promo-video/PromoScene.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzo::tools {

namespace {

using Rgb = std::array<float, 3>;

constexpr float kPi = 3.14159265f;

// Wraps the hue first, so a sum may pass 1: 1.08 becomes 0.08. The whole part of hue * 6 picks a
// sector and f is the position inside it. Hue 0.58 gives h = 3.48, so sector 3 and f = 0.48; with
// saturation 0.65 and value 0.95 that is about {0.33, 0.65, 0.95}, a blue.
Rgb fromHue(float hue, float saturation, float value) {
    hue = hue - std::floor(hue);
    const float h = hue * 6.0f;
    const int sector = static_cast<int>(h) % 6;
    const float f = h - std::floor(h);
    const float p = value * (1.0f - saturation);
    const float q = value * (1.0f - saturation * f);
    const float t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
        case 0:
            return {value, t, p};
        case 1:
            return {q, value, p};
        case 2:
            return {p, value, t};
        case 3:
            return {p, q, value};
        case 4:
            return {t, p, value};
        default:
            return {value, p, q};
    }
}

Rgb mix(const Rgb& a, const Rgb& b, float amount) {
    return {a[0] + (b[0] - a[0]) * amount, a[1] + (b[1] - a[1]) * amount,
            a[2] + (b[2] - a[2]) * amount};
}

// A small deterministic mix of the seed, so the look does not depend on a library's generator.
float seededFraction(uint32_t seed, uint32_t salt) {
    uint32_t x = seed * 0x9E3779B9u + salt * 0x85EBCA6Bu;
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    // A float holds 24 bits exactly, so the result is at least 0 and stays below 1.
    return static_cast<float>(x & 0xFFFFFF) / static_cast<float>(0x1000000);
}

}  // namespace

// Each salt draws a separate fraction from the one seed, so changing a salt changes the look of
// every seed. swing_ lies between 0.22 and 0.34 of the width, hueShift_ between a quarter and half
// of the colour wheel.
PromoScene::PromoScene(const PromoLook& look)
    : look_(look),
      phase_(seededFraction(look.seed, 1) * 2.0f * kPi),
      swing_(0.22f + 0.12f * seededFraction(look.seed, 2)),
      hueShift_(0.25f + 0.25f * seededFraction(look.seed, 3)) {}

void PromoScene::draw(double seconds, double length, std::vector<uint8_t>& rgb) const {
    const int width = look_.width;
    const int height = look_.height;
    rgb.resize(static_cast<std::size_t>(width) * height * 3);
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float t = static_cast<float>(seconds);
    const float progress =
        length > 0.0 ? std::clamp(t / static_cast<float>(length), 0.0f, 1.0f) : 0.0f;

    const Rgb skyTop = fromHue(look_.hue, 0.65f, 0.95f);
    const Rgb skyBottom = fromHue(look_.hue + 0.08f, 0.85f, 0.35f);
    const Rgb ringColour = fromHue(look_.hue + hueShift_, 0.8f, 1.0f);
    const Rgb stickColour = fromHue(look_.hue + 0.5f, 0.35f, 0.9f);
    const Rgb light = {1.0f, 1.0f, 0.9f};

    // The ring swings left and right over the stick and bobs a little.
    const float swingAngle = std::sin(t * 2.2f + phase_);
    // At the widest swing the ring's outer edge reaches 0.34 + 0.2 = 0.54 widths from the middle,
    // slightly past the picture; the per-pixel test simply clips it.
    const float ringX = w * (0.5f + swing_ * swingAngle);
    const float ringY = h * (0.36f + 0.03f * std::sin(t * 4.4f + phase_));
    const float ringRadiusX = w * 0.2f;
    const float ringRadiusY = ringRadiusX * 0.38f;
    const float ringThickness = 0.28f;
    const float stickHalfWidth = w * 0.035f;
    const float stickTop = h * 0.46f;
    const float groundY = h * 0.86f;
    // A light sweeps across the sky, once every two seconds.
    const float sweepX = w * static_cast<float>(std::fmod(t * 0.5, 1.0)) * 1.4f - w * 0.2f;
    const float barTop = h * 0.93f;
    const float barBottom = h * 0.95f;

    for (int y = 0; y < height; ++y) {
        const float fy = static_cast<float>(y) + 0.5f;
        const Rgb sky = mix(skyTop, skyBottom, fy / h);
        uint8_t* row = rgb.data() + static_cast<std::size_t>(y) * width * 3;
        for (int x = 0; x < width; ++x) {
            const float fx = static_cast<float>(x) + 0.5f;
            Rgb colour = sky;
            const float sweep =
                std::exp(-std::pow((fx - sweepX - (fy - h * 0.5f) * 0.3f) / (w * 0.06f), 2.0f));
            colour = mix(colour, light, 0.35f * sweep);
            if (fy >= groundY) {
                colour = mix(skyBottom, {0.05f, 0.05f, 0.08f}, 0.6f);
            }
            if (std::abs(fx - w * 0.5f) <= stickHalfWidth && fy >= stickTop && fy < groundY) {
                const float shade =
                    0.75f + 0.25f * (1.0f - std::abs(fx - w * 0.5f) / stickHalfWidth);
                colour = {stickColour[0] * shade, stickColour[1] * shade, stickColour[2] * shade};
            }
            // Scaled by the radii, the ellipse becomes a unit circle: r is 1 on the outer edge and
            // 0.72 on the inner one.
            const float dx = (fx - ringX) / ringRadiusX;
            const float dy = (fy - ringY) / ringRadiusY;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r <= 1.0f && r >= 1.0f - ringThickness) {
                // The cosine peaks halfway through the band: shade is 1 at r = 0.86 and falls to
                // 0.7 at both edges, which makes the ring look round.
                const float shade =
                    0.7f + 0.3f * std::cos((r - 1.0f + ringThickness * 0.5f) / ringThickness * kPi);
                colour = {ringColour[0] * shade, ringColour[1] * shade, ringColour[2] * shade};
            }
            if (fy >= barTop && fy < barBottom && fx >= w * 0.1f && fx < w * 0.9f) {
                colour = fx < w * (0.1f + 0.8f * progress) ? light : Rgb{0.2f, 0.2f, 0.25f};
            }
            for (int c = 0; c < 3; ++c) {
                row[x * 3 + c] =
                    static_cast<uint8_t>(std::clamp(colour[c], 0.0f, 1.0f) * 255.0f + 0.5f);
            }
        }
    }
}

}  // namespace quenzo::tools

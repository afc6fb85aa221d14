#include "engine/render/ProceduralTextures.h"

#include "engine/core/Math.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

namespace quenzo::engine {

namespace {

struct Rgb {
    float r, g, b;
};

constexpr Rgb mix(Rgb a, Rgb b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

// A smooth 0..1 step, so stripe edges stay crisp without aliasing when sampled linearly.
float band(float phase, float width) {
    const float f = phase - std::floor(phase);
    const float edge = 0.04f;
    const float rise = std::clamp(f / edge, 0.0f, 1.0f);
    const float fall = std::clamp((width - f) / edge, 0.0f, 1.0f);
    return std::min(rise, fall);
}

enum class Pattern { DiagonalStripes, GradientAround, Bands, Checker, Chevron, TubeGradient };

struct RingDesign {
    const char* name;
    Pattern pattern;
    Rgb base;
    Rgb accent;
};

// Eight hues far apart on the colour wheel, so neighbouring rings never look alike.
constexpr std::array<RingDesign, ProceduralTextures::kRingTextureCount> kRingDesigns{{
    {"RingCoral", Pattern::DiagonalStripes, {0.95f, 0.22f, 0.25f}, {1.0f, 0.78f, 0.30f}},
    {"RingOcean", Pattern::GradientAround, {0.10f, 0.35f, 0.95f}, {0.20f, 0.90f, 1.0f}},
    {"RingLime", Pattern::Bands, {0.35f, 0.85f, 0.15f}, {0.95f, 1.0f, 0.85f}},
    {"RingGrape", Pattern::Checker, {0.55f, 0.18f, 0.90f}, {0.95f, 0.45f, 0.85f}},
    {"RingSun", Pattern::Chevron, {1.0f, 0.82f, 0.05f}, {0.92f, 0.38f, 0.0f}},
    {"RingMint", Pattern::TubeGradient, {0.05f, 0.75f, 0.60f}, {0.70f, 1.0f, 0.85f}},
    {"RingRose", Pattern::DiagonalStripes, {1.0f, 0.30f, 0.65f}, {0.50f, 0.05f, 0.35f}},
    {"RingFlame", Pattern::Bands, {1.0f, 0.42f, 0.10f}, {0.55f, 0.05f, 0.05f}},
}};

float patternWeight(Pattern pattern, float u, float v) {
    switch (pattern) {
        case Pattern::DiagonalStripes:
            return band((u + v * 0.125f) * 12.0f, 0.5f);
        case Pattern::GradientAround:
            return 0.5f + 0.5f * std::sin(u * 2.0f * kPi * 3.0f);
        case Pattern::Bands:
            return band(u * 8.0f, 0.3f);
        case Pattern::Checker:
            return band(u * 8.0f, 0.5f) > 0.5f ? band(v * 2.0f, 0.5f) : 1.0f - band(v * 2.0f, 0.5f);
        case Pattern::Chevron:
            return band(u * 10.0f + std::abs(v - 0.5f) * 1.5f, 0.5f);
        case Pattern::TubeGradient:
            return 0.5f + 0.5f * std::cos(v * 2.0f * kPi);
    }
    return 0.0f;
}

TexturePtr paint(std::string name, int width, int height, auto&& colourAt) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const Rgb colour = colourAt(u, v);
            uint8_t* pixel = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            pixel[0] = toByte(colour.r);
            pixel[1] = toByte(colour.g);
            pixel[2] = toByte(colour.b);
            pixel[3] = 255;
        }
    }
    return std::make_shared<Texture>(std::move(name), width, height, std::move(rgba));
}

struct BackgroundDesign {
    const char* name;
    Rgb top;
    Rgb middle;
    Rgb bottom;
};

constexpr std::array<BackgroundDesign, ProceduralTextures::kBackgroundCount> kBackgrounds{{
    {"BackgroundDusk", {0.16f, 0.18f, 0.42f}, {0.45f, 0.32f, 0.62f}, {0.96f, 0.62f, 0.55f}},
    {"BackgroundMorning", {0.30f, 0.72f, 0.86f}, {0.62f, 0.86f, 0.88f}, {0.99f, 0.93f, 0.74f}},
}};

int wrap(int index, int count) {
    return ((index % count) + count) % count;
}

}  // namespace

TexturePtr ProceduralTextures::ring(int index) {
    const RingDesign& design =
        kRingDesigns[static_cast<std::size_t>(wrap(index, kRingTextureCount))];
    return paint(design.name, 256, 32, [&](float u, float v) {
        const float weight = patternWeight(design.pattern, u, v);
        return mix(design.base, design.accent, weight);
    });
}

TexturePtr ProceduralTextures::background(int index) {
    const BackgroundDesign& design =
        kBackgrounds[static_cast<std::size_t>(wrap(index, kBackgroundCount))];
    return paint(design.name, 8, 256, [&](float, float v) {
        return v < 0.5f ? mix(design.top, design.middle, v * 2.0f)
                        : mix(design.middle, design.bottom, v * 2.0f - 1.0f);
    });
}

TexturePtr ProceduralTextures::roundedRect(int width, int height, float radius) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(halfWidth, halfHeight));
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Signed distance to the rounded outline, in pixels (negative inside).
            const float px =
                std::abs(static_cast<float>(x) + 0.5f - halfWidth) - (halfWidth - radius);
            const float py =
                std::abs(static_cast<float>(y) + 0.5f - halfHeight) - (halfHeight - radius);
            const float outside = std::hypot(std::max(px, 0.0f), std::max(py, 0.0f));
            const float distance = outside + std::min(std::max(px, py), 0.0f) - radius;
            rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)] = toByte(0.5f - distance);
        }
    }
    return std::make_shared<Texture>("RoundedRect", width, height, std::move(rgba));
}

TexturePtr ProceduralTextures::white() {
    return paint("White", 4, 4, [](float, float) { return Rgb{1.0f, 1.0f, 1.0f}; });
}

}  // namespace quenzo::engine

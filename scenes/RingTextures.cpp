/*
 * Paints one picture per ring design by blending two colours, with a pattern function giving the
 * weight at each point. ring() wraps the index, picks a row of the design table and passes the
 * painter a function that calls patternWeight for each u and v.
 */
#include "scenes/RingTextures.h"

#include "engine/core/Math.h"
#include "engine/render/ProceduralTextures.h"

#include <array>
#include <cmath>

namespace quenzo {

using engine::Color;
using engine::ProceduralTextures;

namespace {

enum class Pattern { DiagonalStripes, GradientAround, Bands, Checker, Chevron, TubeGradient };

struct RingDesign {
    const char* name;
    Pattern pattern;
    Color base;
    Color accent;
};

// Eight hues far apart on the colour wheel, so neighbouring rings never look alike.
constexpr std::array<RingDesign, RingTextures::kCount> kRingDesigns{{
    {"RingCoral", Pattern::DiagonalStripes, {0.95f, 0.22f, 0.25f}, {1.0f, 0.78f, 0.30f}},
    {"RingOcean", Pattern::GradientAround, {0.10f, 0.35f, 0.95f}, {0.20f, 0.90f, 1.0f}},
    {"RingLime", Pattern::Bands, {0.35f, 0.85f, 0.15f}, {0.95f, 1.0f, 0.85f}},
    {"RingGrape", Pattern::Checker, {0.55f, 0.18f, 0.90f}, {0.95f, 0.45f, 0.85f}},
    {"RingSun", Pattern::Chevron, {1.0f, 0.82f, 0.05f}, {0.92f, 0.38f, 0.0f}},
    {"RingMint", Pattern::TubeGradient, {0.05f, 0.75f, 0.60f}, {0.70f, 1.0f, 0.85f}},
    {"RingRose", Pattern::DiagonalStripes, {1.0f, 0.30f, 0.65f}, {0.50f, 0.05f, 0.35f}},
    {"RingFlame", Pattern::Bands, {1.0f, 0.42f, 0.10f}, {0.55f, 0.05f, 0.05f}},
}};

// Weight 0 gives the base colour and 1 the accent.
float patternWeight(Pattern pattern, float u, float v) {
    using engine::kPi;
    const auto band = ProceduralTextures::band;
    switch (pattern) {
        case Pattern::DiagonalStripes:
            return band((u + v * 0.125f) * 12.0f, 0.5f);
        case Pattern::GradientAround:
            // Three whole waves, so the weight is 0.5 at both u = 0 and u = 1 and the ring closes
            // without a seam.
            return 0.5f + 0.5f * std::sin(u * 2.0f * kPi * 3.0f);
        case Pattern::Bands:
            return band(u * 8.0f, 0.3f);
        case Pattern::Checker:
            // Turning the v band over wherever the u band is low makes neighbouring squares
            // alternate.
            return band(u * 8.0f, 0.5f) > 0.5f ? band(v * 2.0f, 0.5f) : 1.0f - band(v * 2.0f, 0.5f);
        case Pattern::Chevron:
            // The shift is 0 at v = 0.5 and 0.75 at both edges, which bends the stripes into a V.
            return band(u * 10.0f + std::abs(v - 0.5f) * 1.5f, 0.5f);
        case Pattern::TubeGradient:
            return 0.5f + 0.5f * std::cos(v * 2.0f * kPi);
    }
    return 0.0f;
}

}  // namespace

engine::TexturePtr RingTextures::ring(int index) {
    // In C++ the remainder keeps the sign, hence the second step: -1 gives -1, then 7, while 9
    // gives 1.
    const int wrapped = ((index % kCount) + kCount) % kCount;
    const RingDesign& design = kRingDesigns[static_cast<std::size_t>(wrapped)];
    return ProceduralTextures::paint(design.name, 256, 32, [&](float u, float v) {
        return Color::lerp(design.base, design.accent, patternWeight(design.pattern, u, v));
    });
}

}  // namespace quenzo

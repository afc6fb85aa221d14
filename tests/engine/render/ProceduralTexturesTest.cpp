/*
 * Calls the ProceduralTextures generators and reads the RGBA bytes of the textures they return, so
 * rounding, row order and alpha are checked directly on the pixels. The texture tests index the
 * buffer by hand as row times width plus column, four bytes to a pixel, with row 0 at the top. The
 * band test needs no texture: it compares single values of the repeating pattern function.
 */
#include "engine/render/ProceduralTextures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace quenzo::engine {
namespace {

// Each pixel's colour from its own uv, so a test can read back where paint() sampled.
TEST(ProceduralTextures, PaintSamplesPixelCentresRowByRowFromTheTopAndIsOpaque) {
    const TexturePtr texture = ProceduralTextures::paint("Probe", 4, 2, [](float u, float v) {
        return Color{u, v, 1.0f - u, 0.0f};
    });
    EXPECT_EQ(texture->name(), "Probe");
    ASSERT_EQ(texture->rgba().size(), 4u * 2u * 4u);
    auto at = [&](int x, int y, int c) { return texture->rgba()[(y * 4 + x) * 4 + c]; };
    // Pixel 0 of 4 is sampled at its centre, (0 + 0.5) / 4 = 0.125, and 0.125 * 255 = 31.875 must
    // round to 32; truncation would give 31.
    EXPECT_EQ(at(0, 0, 0), 32);   // u = 0.125
    EXPECT_EQ(at(3, 0, 0), 223);  // u = 0.875
    EXPECT_EQ(at(0, 0, 1), 64);   // v = 0.25: the first row is the top one
    EXPECT_EQ(at(0, 1, 1), 191);
    EXPECT_EQ(at(0, 0, 2), 223);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(at(x, y, 3), 255) << "alpha from the colour is ignored";
        }
    }
}

TEST(ProceduralTextures, VerticalGradientsPassThroughTheirThreeColoursTopToBottom) {
    const Color top{1.0f, 0.0f, 0.0f, 1.0f};
    const Color middle{0.0f, 1.0f, 0.0f, 1.0f};
    const Color bottom{0.0f, 0.0f, 1.0f, 1.0f};
    const TexturePtr texture =
        ProceduralTextures::verticalGradient("Sky", 2, 64, top, middle, bottom);
    auto at = [&](int y, int c) { return texture->rgba()[(y * 2) * 4 + c]; };
    EXPECT_GE(at(0, 0), 250);
    EXPECT_GE(at(32, 1), 245);
    EXPECT_GE(at(63, 2), 250);
    // Each half of the gradient crosses the full 255 levels in 32 rows, about 8 a row, so a limit
    // of 9 leaves room for rounding only.
    for (int y = 1; y < 64; ++y) {
        EXPECT_LE(std::abs(at(y, 0) - at(y - 1, 0)), 9) << "a hard edge at row " << y;
        EXPECT_EQ(at(y, 2), texture->rgba()[(y * 2 + 1) * 4 + 2]) << "row " << y << " is uneven";
    }
}

TEST(ProceduralTextures, BandsAreOnForTheirWidthInEveryStepWithShortRamps) {
    // Only the fraction of the phase within its step counts: 3.25 and -0.75 both land on 0.25,
    // inside a band of width 0.5. The ramps lie inside the band, so 0.02 and 0.48 are already at
    // half strength.
    const struct {
        float phase;
        float expected;
    } cases[] = {
        {0.25f, 1.0f}, {3.25f, 1.0f}, {-0.75f, 1.0f},  // inside, in any step
        {0.75f, 0.0f}, {2.9f, 0.0f},                   // outside
        {0.02f, 0.5f}, {0.48f, 0.5f},                  // halfway up and down the edges
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ProceduralTextures::band(c.phase, 0.5f), c.expected, 1e-4f) << c.phase;
    }
}

TEST(ProceduralTextures, WhiteIsOpaqueWhite) {
    const TexturePtr white = ProceduralTextures::white();
    for (uint8_t value : white->rgba()) {
        EXPECT_EQ(value, 255);
    }
}

TEST(ProceduralTextures, RoundedRectsAreSolidInsideAndClearPastTheirCorners) {
    const TexturePtr card = ProceduralTextures::roundedRect(120, 40, 10.0f);
    ASSERT_EQ(card->rgba().size(), 120u * 40u * 4u);
    auto alpha = [&](int x, int y) {
        return card->rgba()[static_cast<std::size_t>((y * 120 + x) * 4 + 3)];
    };
    EXPECT_EQ(alpha(60, 20), 255) << "centre";
    EXPECT_EQ(alpha(60, 0), 255) << "middle of the top edge";
    EXPECT_EQ(alpha(0, 20), 255) << "middle of the left edge";
    EXPECT_EQ(alpha(0, 0), 0) << "top-left corner";
    EXPECT_EQ(alpha(119, 39), 0) << "bottom-right corner";
    EXPECT_EQ(card->rgba()[0], 255) << "colour stays white where alpha is 0, so edges never darken";
}

TEST(ProceduralTextures, ARoundedRectRadiusBeyondHalfTheShorterSideGivesAPill) {
    // Half the shorter side is 32 / 2 = 16, so a radius of 500 must be cut to 16 and give the same
    // bytes as the pill.
    const TexturePtr clamped = ProceduralTextures::roundedRect(64, 32, 500.0f);
    const TexturePtr pill = ProceduralTextures::roundedRect(64, 32, 16.0f);
    EXPECT_EQ(clamped->rgba(), pill->rgba());
}

}  // namespace
}  // namespace quenzo::engine

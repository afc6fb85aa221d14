/*
 * Checks the replacement of a textured quad by vertex-coloured bands, for pictures in which each
 * row is one colour. edgeRows finds the rows where the colour ramp bends, and appendBands cuts a
 * quad at those rows and gives the corners the picture's colours. The result is held against
 * filtered(), a small model of linear texture sampling. Pictures or quads that don't fit must
 * yield no edges or no bands, which tells the caller to keep the texture.
 */
#include "engine/render/RowGradient.h"

#include "engine/render/ProceduralTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzo::engine {
namespace {

// The backdrop's kind of picture: two straight pieces, dusk blue to violet to coral.
TexturePtr dusk() {
    return ProceduralTextures::verticalGradient("Dusk", 8, 256, {0.16f, 0.18f, 0.42f},
                                                {0.45f, 0.32f, 0.62f}, {0.96f, 0.62f, 0.55f});
}

// Makes one corner, with u running from 0 to 1 over 100 units of x. v is passed separately from y
// so that a quad can reach past the picture's ends or carry a v that doesn't follow its height.
UiVertex at(float x, float y, float v, std::array<uint8_t, 4> colour = {255, 255, 255, 255}) {
    UiVertex vertex;
    vertex.position = {x, y};
    vertex.uv = {x / 100.0f, v};
    vertex.r = colour[0];
    vertex.g = colour[1];
    vertex.b = colour[2];
    vertex.a = colour[3];
    return vertex;
}

// What a linear filter with clamped edges reads down the picture at v, times the tint (0-255).
std::array<float, 4> filtered(const Texture& picture, float v, std::array<float, 4> tint) {
    const int rows = picture.height();
    // Row centres sit at half steps, hence the 0.5: with 256 rows, v = 0.5 gives 127.5, an even
    // mix of rows 127 and 128. A v of -0.5 clamps to row 0 and 1.5 to row 255.
    const float t = std::clamp(v * rows - 0.5f, 0.0f, static_cast<float>(rows - 1));
    const int low = static_cast<int>(t);
    // On the last row both indices are the same, so nothing past the buffer is read.
    const int high = std::min(low + 1, rows - 1);
    std::array<float, 4> out{};
    for (std::size_t c = 0; c < 4; ++c) {
        // Reads column 0 alone, which stands for the whole row only because the picture has one
        // colour per row.
        const float a = picture.rgba()[static_cast<std::size_t>(low * picture.width() * 4) + c];
        const float b = picture.rgba()[static_cast<std::size_t>(high * picture.width() * 4) + c];
        out[c] = (a + (b - a) * (t - low)) * tint[c];
    }
    return out;
}

TEST(RowGradient, AFewStraightPiecesNeedAFewBandEdgesAndAnyOtherPictureNone) {
    const TexturePtr gradient = dusk();
    const std::vector<int> rows = RowGradient::edgeRows(*gradient);
    ASSERT_GE(rows.size(), 3u);
    EXPECT_LE(rows.size(), 6u) << "two straight pieces";
    EXPECT_EQ(rows.front(), 0);
    EXPECT_EQ(rows.back(), 255);

    std::vector<uint8_t> pixels = gradient->rgba();
    // Row 100 starts at byte 8 * 4 * 100 = 3200, and 20 bytes on is the red of column 5. Flipping
    // one bit changes the value whatever it was.
    pixels[4 * 5 + 8 * 4 * 100] ^= 0x40;  // one texel of row 100 differs from its row
    EXPECT_TRUE(RowGradient::edgeRows(Texture("Spotted", 8, 256, pixels)).empty());
    EXPECT_TRUE(
        RowGradient::edgeRows(Texture("OneRow", 8, 1, std::vector<uint8_t>(32, 255))).empty());
    // An 8 by 256 picture needs 8192 bytes and this one has 64, so the size has to be checked
    // before the rows are compared.
    EXPECT_TRUE(RowGradient::edgeRows(Texture("Short", 8, 256, std::vector<uint8_t>(64))).empty());
}

// Bands down a quad reaching past both ends of the picture (its edges run on, as clamped),
// tinted: read between their edges, they match the filtered picture to a level or so.
TEST(RowGradient, BandsDrawWhatTheFilteredPictureShows) {
    const TexturePtr gradient = dusk();
    const std::vector<int> rows = RowGradient::edgeRows(*gradient);
    const std::array<uint8_t, 4> tint{250, 220, 230, 255};
    // Corners go top-left, top-right, bottom-right, bottom-left. v covers 2 over a height of 400,
    // so the picture itself fills y 100 to 300 and the clamped end colours fill the rest.
    const std::array<UiVertex, 4> quad{at(0, 0, -0.5f, tint), at(100, 0, -0.5f, tint),
                                       at(100, 400, 1.5f, tint), at(0, 400, 1.5f, tint)};
    std::vector<UiVertex> bands;
    ASSERT_TRUE(RowGradient::appendBands(*gradient, rows, quad.data(), bands));
    ASSERT_EQ(bands.size() % 4, 0u);
    // n edge rows enclose n - 1 bands, and the clamped stretches above and below add one each, so
    // n + 1 is the most there can be.
    EXPECT_LE(bands.size() / 4, rows.size() + 1);
    EXPECT_EQ(bands.front().position.y, 0.0f);
    EXPECT_EQ(bands.back().position.y, 400.0f);

    const std::array<float, 4> scale{250 / 255.0f, 220 / 255.0f, 230 / 255.0f, 1.0f};
    float worst = 0.0f;
    for (std::size_t band = 0; band < bands.size(); band += 4) {
        const UiVertex& top = bands[band];
        // Corner 3 is the bottom-left one, straight below corner 0, so these two hold the band's
        // whole vertical change.
        const UiVertex& bottom = bands[band + 3];
        EXPECT_EQ(bands[band + 1].position.x, 100.0f);
        if (band > 0) {
            EXPECT_EQ(top.position.y, bands[band - 1].position.y) << "bands meet";
        }
        // The step of 0.125 is exact in binary, so the loop does reach f = 1 and tests both ends
        // of the band as well as its inside.
        for (float f = 0.0f; f <= 1.0f; f += 0.125f) {
            const float v = top.uv.y + (bottom.uv.y - top.uv.y) * f;
            const std::array<float, 4> want = filtered(*gradient, v, scale);
            const std::array<float, 4> drawn{
                top.r + (bottom.r - top.r) * f, top.g + (bottom.g - top.g) * f,
                top.b + (bottom.b - top.b) * f, top.a + (bottom.a - top.a) * f};
            for (std::size_t c = 0; c < 4; ++c) {
                worst = std::max(worst, std::abs(drawn[c] - want[c]));
            }
        }
    }
    EXPECT_LE(worst, 1.5f);
}

TEST(RowGradient, QuadsOfAnotherShapeAreLeftToTheTexture) {
    const TexturePtr gradient = dusk();
    const std::vector<int> rows = RowGradient::edgeRows(*gradient);
    const std::array<uint8_t, 4> red{255, 0, 0, 255};
    // Each quad breaks one condition: sides along the axes, v changing down the quad only, a v
    // range that isn't zero, and the same tint on the left and right. Bands hold one colour from
    // side to side, so they couldn't show a tint that changes across.
    const struct {
        const char* what;
        std::array<UiVertex, 4> quad;
    } cases[] = {
        {"turned", {at(0, 0, 0), at(100, 10, 0), at(90, 110, 1), at(-10, 100, 1)}},
        {"v across", {at(0, 0, 0), at(100, 0, 1), at(100, 100, 1), at(0, 100, 0)}},
        {"no height in v",
         {at(0, 0, 0.5f), at(100, 0, 0.5f), at(100, 100, 0.5f), at(0, 100, 0.5f)}},
        {"tinted across", {at(0, 0, 0), at(100, 0, 0, red), at(100, 100, 1, red), at(0, 100, 1)}},
    };
    for (const auto& c : cases) {
        std::vector<UiVertex> bands;
        EXPECT_FALSE(RowGradient::appendBands(*gradient, rows, c.quad.data(), bands)) << c.what;
        EXPECT_TRUE(bands.empty()) << c.what;
    }
    // This quad meets all the conditions above, so the refusal can come only from the empty edge
    // list, which is what edgeRows returns for an unsuitable picture.
    const std::array<UiVertex, 4> upright{at(0, 0, 0), at(100, 0, 0), at(100, 100, 1),
                                          at(0, 100, 1)};
    std::vector<UiVertex> bands;
    EXPECT_FALSE(RowGradient::appendBands(*gradient, {}, upright.data(), bands))
        << "a picture that is not one colour per row";
}

}  // namespace
}  // namespace quenzo::engine

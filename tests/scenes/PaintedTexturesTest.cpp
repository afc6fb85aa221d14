/*
 * Checks painted textures by measuring their pixels instead of comparing them with stored
 * pictures. Two helpers do the shared work, one averaging the colour and one checking size and
 * opacity, and the tests loop over every ring or backdrop index. Rings have to differ from each
 * other and show a pattern, while backdrops have to change gently from top to bottom. Most limits
 * are loose thresholds on a 0 to 255 scale, which leaves room to repaint a texture without
 * touching the tests.
 */
#include "scenes/BackdropTextures.h"
#include "scenes/RingTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace quenzo {
namespace {

using engine::Texture;
using engine::TexturePtr;

// Averages red, green and blue over all pixels and leaves alpha out. The sums are kept in double
// so that adding many bytes loses no precision. The texture must have at least one pixel, as the
// total is divided by their number.
std::array<float, 3> meanColour(const Texture& texture) {
    std::array<double, 3> sum{};
    const auto& rgba = texture.rgba();
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) {
            sum[c] += rgba[i + c];
        }
    }
    const double pixels = static_cast<double>(rgba.size() / 4);
    return {static_cast<float>(sum[0] / pixels), static_cast<float>(sum[1] / pixels),
            static_cast<float>(sum[2] / pixels)};
}

void expectWellFormedAndOpaque(const Texture& texture) {
    ASSERT_GT(texture.width(), 0);
    ASSERT_GT(texture.height(), 0);
    ASSERT_EQ(texture.rgba().size(),
              static_cast<std::size_t>(texture.width()) * texture.height() * 4);
    // Starting at 3 and stepping by 4 visits only the alpha bytes.
    for (std::size_t i = 3; i < texture.rgba().size(); i += 4) {
        ASSERT_EQ(texture.rgba()[i], 255) << texture.name();
    }
}

TEST(PaintedTextures, AreTheSamePixelsOnEveryCall) {
    for (int i = 0; i < RingTextures::kCount; ++i) {
        EXPECT_EQ(RingTextures::ring(i)->rgba(), RingTextures::ring(i)->rgba());
    }
    for (int i = 0; i < BackdropTextures::kCount; ++i) {
        EXPECT_EQ(BackdropTextures::backdrop(i)->rgba(), BackdropTextures::backdrop(i)->rgba());
    }
}

TEST(RingTextures, AreOpaqueSaturatedAndEachItsOwnColour) {
    ASSERT_GE(RingTextures::kCount, 6);
    std::vector<std::array<float, 3>> means;
    for (int i = 0; i < RingTextures::kCount; ++i) {
        const TexturePtr ring = RingTextures::ring(i);
        expectWellFormedAndOpaque(*ring);
        const auto mean = meanColour(*ring);
        const auto [low, high] = std::minmax({mean[0], mean[1], mean[2]});
        // The gap between the strongest and weakest channel stands for saturation: a mean of (200,
        // 100, 60) has a gap of 140 and passes, (120, 110, 100) has 20 and counts as grey.
        EXPECT_GT(high - low, 80.0f) << ring->name() << " looks grey";
        // Comparing with the earlier rings alone still covers each pair once. Means of (200, 60,
        // 60) and (180, 80, 60) lie about 28 apart and would be too alike.
        for (std::size_t j = 0; j < means.size(); ++j) {
            const float distance =
                std::hypot(mean[0] - means[j][0], mean[1] - means[j][1], mean[2] - means[j][2]);
            EXPECT_GT(distance, 40.0f) << ring->name() << " looks like ring " << j;
        }
        means.push_back(mean);
    }
}

TEST(RingTextures, HaveAVisiblePattern) {
    for (int i = 0; i < RingTextures::kCount; ++i) {
        const TexturePtr ring = RingTextures::ring(i);
        const auto& rgba = ring->rgba();
        // Both start at the opposite end of the range, so the first pixel replaces them.
        int darkest = 255 * 3;
        int brightest = 0;
        for (std::size_t p = 0; p < rgba.size(); p += 4) {
            const int sum = rgba[p] + rgba[p + 1] + rgba[p + 2];
            darkest = std::min(darkest, sum);
            brightest = std::max(brightest, sum);
        }
        EXPECT_GT(brightest - darkest, 90) << ring->name() << " is flat";
    }
}

TEST(RingTextures, AnyIndexPicksOneOfTheTextures) {
    const int count = RingTextures::kCount;
    // Indices wrap round in both directions. A plain C++ remainder would leave -1 negative, so the
    // negative side is worth its own check.
    EXPECT_EQ(RingTextures::ring(-1)->rgba(), RingTextures::ring(count - 1)->rgba());
    EXPECT_EQ(RingTextures::ring(count + 2)->rgba(), RingTextures::ring(2)->rgba());
}

TEST(BackdropTextures, AreSoftVerticalGradients) {
    for (int i = 0; i < BackdropTextures::kCount; ++i) {
        const TexturePtr backdrop = BackdropTextures::backdrop(i);
        expectWellFormedAndOpaque(*backdrop);
        const int width = backdrop->width();
        const auto& rgba = backdrop->rgba();
        auto at = [&](int x, int y, int c) { return rgba[((y * width) + x) * 4 + c]; };
        for (int y = 0; y < backdrop->height(); ++y) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(at(0, y, c), at(width - 1, y, c)) << "row " << y << " is not even";
                if (y > 0) {
                    // With at most 3 levels per channel from row to row, the three channels
                    // together move by 9 at most. A total change above 100 therefore needs at
                    // least 12 steps, or 13 rows.
                    ASSERT_LE(std::abs(at(0, y, c) - at(0, y - 1, c)), 3) << "a hard edge";
                }
            }
        }
        const int last = backdrop->height() - 1;
        // Adds up the channel differences between the top and bottom rows, so 40 + 35 + 30 = 105
        // is enough even though no single channel changes much.
        const int change = std::abs(at(0, 0, 0) - at(0, last, 0)) +
                           std::abs(at(0, 0, 1) - at(0, last, 1)) +
                           std::abs(at(0, 0, 2) - at(0, last, 2));
        EXPECT_GT(change, 100) << backdrop->name() << " barely changes";
    }
}

}  // namespace
}  // namespace quenzo

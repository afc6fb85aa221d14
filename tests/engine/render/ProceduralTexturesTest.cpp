#include "engine/render/ProceduralTextures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzo::engine {
namespace {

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
    for (std::size_t i = 3; i < texture.rgba().size(); i += 4) {
        ASSERT_EQ(texture.rgba()[i], 255) << texture.name();
    }
}

TEST(ProceduralTextures, AreTheSamePixelsOnEveryCall) {
    for (int i = 0; i < ProceduralTextures::kRingTextureCount; ++i) {
        EXPECT_EQ(ProceduralTextures::ring(i)->rgba(), ProceduralTextures::ring(i)->rgba());
    }
    for (int i = 0; i < ProceduralTextures::kBackgroundCount; ++i) {
        EXPECT_EQ(ProceduralTextures::background(i)->rgba(),
                  ProceduralTextures::background(i)->rgba());
    }
}

TEST(ProceduralTextures, RingTexturesAreOpaqueSaturatedAndEachItsOwnColour) {
    ASSERT_GE(ProceduralTextures::kRingTextureCount, 6);
    std::vector<std::array<float, 3>> means;
    for (int i = 0; i < ProceduralTextures::kRingTextureCount; ++i) {
        const TexturePtr ring = ProceduralTextures::ring(i);
        expectWellFormedAndOpaque(*ring);
        const auto mean = meanColour(*ring);
        const auto [low, high] = std::minmax({mean[0], mean[1], mean[2]});
        EXPECT_GT(high - low, 80.0f) << ring->name() << " looks grey";
        for (std::size_t j = 0; j < means.size(); ++j) {
            const float distance =
                std::hypot(mean[0] - means[j][0], mean[1] - means[j][1], mean[2] - means[j][2]);
            EXPECT_GT(distance, 40.0f) << ring->name() << " looks like ring " << j;
        }
        means.push_back(mean);
    }
}

TEST(ProceduralTextures, RingTexturesHaveAVisiblePattern) {
    for (int i = 0; i < ProceduralTextures::kRingTextureCount; ++i) {
        const TexturePtr ring = ProceduralTextures::ring(i);
        const auto& rgba = ring->rgba();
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

TEST(ProceduralTextures, AnyRingIndexPicksOneOfTheTextures) {
    const int count = ProceduralTextures::kRingTextureCount;
    EXPECT_EQ(ProceduralTextures::ring(-1)->rgba(), ProceduralTextures::ring(count - 1)->rgba());
    EXPECT_EQ(ProceduralTextures::ring(count + 2)->rgba(), ProceduralTextures::ring(2)->rgba());
}

TEST(ProceduralTextures, BackgroundsAreSoftVerticalGradients) {
    for (int i = 0; i < ProceduralTextures::kBackgroundCount; ++i) {
        const TexturePtr background = ProceduralTextures::background(i);
        expectWellFormedAndOpaque(*background);
        const int width = background->width();
        const auto& rgba = background->rgba();
        auto at = [&](int x, int y, int c) { return rgba[((y * width) + x) * 4 + c]; };
        for (int y = 0; y < background->height(); ++y) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(at(0, y, c), at(width - 1, y, c)) << "row " << y << " is not even";
                if (y > 0) {
                    ASSERT_LE(std::abs(at(0, y, c) - at(0, y - 1, c)), 3) << "a hard edge";
                }
            }
        }
        const int last = background->height() - 1;
        const int change = std::abs(at(0, 0, 0) - at(0, last, 0)) +
                           std::abs(at(0, 0, 1) - at(0, last, 1)) +
                           std::abs(at(0, 0, 2) - at(0, last, 2));
        EXPECT_GT(change, 100) << background->name() << " barely changes";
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
    const TexturePtr clamped = ProceduralTextures::roundedRect(64, 32, 500.0f);
    const TexturePtr pill = ProceduralTextures::roundedRect(64, 32, 16.0f);
    EXPECT_EQ(clamped->rgba(), pill->rgba());
}

}  // namespace
}  // namespace quenzo::engine

/*
 * Checks the chain of smaller images made from an RGBA picture for mipmapping. The chain holds
 * only the levels below the full-size one, each half the size of the one before, down to 1x1. Flat
 * pictures test the sizes, and small hand-made ones test the averaging.
 */
#include "engine/render/MipChain.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace quenzo::engine {
namespace {

// Fills all four channels, alpha included, with the same value.
std::vector<uint8_t> grey(int width, int height, uint8_t value) {
    return std::vector<uint8_t>(static_cast<std::size_t>(width) * height * 4, value);
}

TEST(MipChain, HalvesEachSideDownToOneByOne) {
    struct Case {
        int width, height;
        std::vector<std::pair<int, int>> levels;
    };
    // Odd sides round down, so 5x3 becomes 2x1, and a side already at 1 stays there while the
    // other shrinks. A 1x1 picture has nothing below it.
    const Case cases[] = {
        {1, 1, {}},
        {4, 4, {{2, 2}, {1, 1}}},
        {256, 32, {{128, 16}, {64, 8}, {32, 4}, {16, 2}, {8, 1}, {4, 1}, {2, 1}, {1, 1}}},
        {5, 3, {{2, 1}, {1, 1}}},
        {1, 8, {{1, 4}, {1, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        const std::vector<uint8_t> pixels = grey(c.width, c.height, 90);
        const std::vector<MipChain::Level> levels = MipChain::below(c.width, c.height, pixels);
        // The loop indexes the expected sizes by the actual level count, so a mismatch must stop
        // here.
        ASSERT_EQ(levels.size(), c.levels.size()) << c.width << "x" << c.height;
        for (std::size_t i = 0; i < levels.size(); ++i) {
            EXPECT_EQ(levels[i].width, c.levels[i].first);
            EXPECT_EQ(levels[i].height, c.levels[i].second);
            EXPECT_EQ(levels[i].rgba, grey(levels[i].width, levels[i].height, 90))
                << "a flat picture stays flat at every level";
        }
    }
}

TEST(MipChain, EachTexelIsTheRoundedMeanOfItsBlock) {
    // 2x2: one texel per channel pattern, so each channel shows its own mean.
    const std::vector<uint8_t> pixels = {
        0, 10, 255, 255,  // top left
        1, 20, 255, 255,  // top right
        0, 30, 0,   255,  // bottom left
        2, 40, 0,   0,    // bottom right
    };
    const std::vector<MipChain::Level> levels = MipChain::below(2, 2, pixels);
    ASSERT_EQ(levels.size(), 1u);
    // Red 3/4 = 0.75 gives 1, green 100/4 = 25, blue 510/4 = 127.5 gives 128, and alpha 765/4 =
    // 191.25 gives 191. Colours are not weighted by alpha: the transparent texel counts in full.
    EXPECT_EQ(levels[0].rgba, (std::vector<uint8_t>{1, 25, 128, 191}));
}

TEST(MipChain, ASideOfOneAveragesAlongTheOtherOnly) {
    const std::vector<uint8_t> column = {
        100, 100, 100, 255,  //
        200, 200, 200, 255,  //
    };
    const std::vector<MipChain::Level> levels = MipChain::below(1, 2, column);
    ASSERT_EQ(levels.size(), 1u);
    EXPECT_EQ(levels[0].rgba, (std::vector<uint8_t>{150, 150, 150, 255}));
}

}  // namespace
}  // namespace quenzo::engine

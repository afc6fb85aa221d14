#include "engine/render/ScreenAreas.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzo::engine {
namespace {

std::vector<PixelRect> areasOf(ScreenAreas& areas) {
    const std::span<const PixelRect> pixels = areas.pixels();
    return {pixels.begin(), pixels.end()};
}

// Rings of a stack overlap into one area; a ring swinging well beside it stays apart, until a
// box between them joins all three.
TEST(ScreenAreas, OverlappingOrCloseBoxesMergeAndFarOnesStayApart) {
    ScreenAreas areas(10.0f);
    areas.add(200.0f, 100.0f, 340.0f, 140.0f);
    areas.add(200.0f, 130.0f, 340.0f, 170.0f);
    areas.add(20.0f, 300.0f, 120.0f, 330.0f);
    std::vector<PixelRect> found = areasOf(areas);
    ASSERT_EQ(found.size(), 2u);
    // Grown to the pixels the fractions touch, a pixel on each side.
    EXPECT_EQ(found[0].x, 199);
    EXPECT_EQ(found[0].y, 99);
    EXPECT_EQ(found[0].width, 142);
    EXPECT_EQ(found[0].height, 72);

    areas.add(125.0f, 165.0f, 205.0f, 305.0f);  // within the gap of both
    found = areasOf(areas);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].x, 19);
    EXPECT_EQ(found[0].y, 99);
    EXPECT_EQ(found[0].width, 322);
    EXPECT_EQ(found[0].height, 232);

    areas.clear();
    EXPECT_TRUE(areasOf(areas).empty());
    areas.add(10.0f, 10.0f, 10.0f, 20.0f);  // empty
    EXPECT_TRUE(areasOf(areas).empty());
}

TEST(ScreenAreas, BeyondTheMostKeptANewBoxJoinsTheAreaItGrowsLeast) {
    ScreenAreas areas(0.0f);
    for (int i = 0; i < static_cast<int>(ScreenAreas::kMaxAreas); ++i) {
        const auto x = static_cast<float>(i * 100);
        areas.add(x, 0.0f, x + 10.0f, 10.0f);
    }
    ASSERT_EQ(areasOf(areas).size(), ScreenAreas::kMaxAreas);
    areas.add(0.0f, 40.0f, 10.0f, 50.0f);  // above the first
    const std::vector<PixelRect> found = areasOf(areas);
    ASSERT_EQ(found.size(), ScreenAreas::kMaxAreas);
    int tall = 0;
    for (const PixelRect& area : found) {
        if (area.height > 20) {
            ++tall;
            EXPECT_EQ(area.x, -1);
            EXPECT_EQ(area.width, 12);
        }
    }
    EXPECT_EQ(tall, 1);
}

}  // namespace
}  // namespace quenzo::engine

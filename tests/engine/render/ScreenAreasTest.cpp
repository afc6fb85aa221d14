#include "engine/render/ScreenAreas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

std::vector<PixelRect> areasOf(ScreenAreas& areas) {
    const std::span<const PixelRect> pixels = areas.pixels();
    return {pixels.begin(), pixels.end()};
}

// Rings of a stack overlap into one area; a ring swinging well beside it stays apart, and so does
// a box between them: the rectangle around all three would be mostly empty.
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
    EXPECT_EQ(areasOf(areas).size(), 3u);

    areas.clear();
    EXPECT_TRUE(areasOf(areas).empty());
    areas.add(10.0f, 10.0f, 10.0f, 20.0f);  // empty
    EXPECT_TRUE(areasOf(areas).empty());
}

// Two boxes that touch or lie within the gap join only while the rectangle around both takes in
// little that neither covers.
struct JoinCase {
    const char* name;
    std::array<float, 4> first;  // left, bottom, right, top
    std::array<float, 4> second;
    std::size_t areas;
};

void PrintTo(const JoinCase& c, std::ostream* out) {
    *out << c.name;
}

class ScreenAreasJoin : public ::testing::TestWithParam<JoinCase> {};

TEST_P(ScreenAreasJoin, JoinsOnlyWhereLittleIsTakenIn) {
    const JoinCase& c = GetParam();
    ScreenAreas areas(24.0f);
    areas.add(c.first[0], c.first[1], c.first[2], c.first[3]);
    areas.add(c.second[0], c.second[1], c.second[2], c.second[3]);
    const std::vector<PixelRect> found = areasOf(areas);
    ASSERT_EQ(found.size(), c.areas);
    if (c.areas == 1) {
        // The joined area holds both boxes.
        EXPECT_EQ(found[0].x, static_cast<int>(std::min(c.first[0], c.second[0])) - 1);
        EXPECT_EQ(found[0].y, static_cast<int>(std::min(c.first[1], c.second[1])) - 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, ScreenAreasJoin,
    ::testing::Values(
        JoinCase{"RingsOfAStack", {200, 100, 340, 140}, {200, 130, 340, 170}, 1},
        JoinCase{"ARingJustAboveTheStack", {200, 100, 340, 170}, {200, 178, 340, 200}, 1},
        JoinCase{"TheStickInsideTheStack", {200, 100, 340, 400}, {260, 120, 280, 410}, 1},
        JoinCase{"ARingSwingingOverTheStacksCorner", {200, 100, 340, 400}, {60, 380, 230, 440}, 2},
        JoinCase{"ARingBesideTheStackWithinTheGap", {200, 100, 340, 400}, {100, 410, 220, 430}, 2},
        JoinCase{"FarApart", {200, 100, 340, 170}, {20, 300, 120, 330}, 2}),
    [](const ::testing::TestParamInfo<JoinCase>& test) { return std::string(test.param.name); });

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

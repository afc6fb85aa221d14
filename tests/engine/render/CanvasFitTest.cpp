/*
 * Checks how a fixed-size canvas is fitted into a window of another shape: one scale for both
 * axes, with the spare room split evenly into bars. The table cases run through both the fit
 * itself and the mapping from window fractions to canvas fractions, and the two must agree.
 * Separate tests cover empty windows and points in the bars.
 */
#include "engine/shared/CanvasFit.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

struct FitCase {
    const char* name;
    float width;
    float height;
    float scale;
    float left;
    float top;

    // GoogleTest finds this by name and prints the case's name in its messages instead of the raw
    // bytes.
    friend void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }
};

class CanvasFitCases : public ::testing::TestWithParam<FitCase> {};

TEST_P(CanvasFitCases, ScalesUniformlyAndCentresTheCanvas) {
    const FitCase& c = GetParam();
    const CanvasFit fit = CanvasFit::compute(c.width, c.height);
    EXPECT_FLOAT_EQ(fit.scale, c.scale);
    EXPECT_FLOAT_EQ(fit.left, c.left);
    EXPECT_FLOAT_EQ(fit.top, c.top);
}

TEST_P(CanvasFitCases, MapsTheCanvasCornersToZeroAndOneAndKeepsTheCentre) {
    const FitCase& c = GetParam();
    const CanvasFit fit = CanvasFit::compute(c.width, c.height);
    const Vec2 topLeft{fit.left / c.width, fit.top / c.height};
    // For the 960x960 window the canvas spans 210 to 750 pixels across, so window fractions
    // 0.21875 and 0.78125 must map to 0 and 1.
    const Vec2 bottomRight{(fit.left + CanvasFit::kReferenceWidth * fit.scale) / c.width,
                           (fit.top + CanvasFit::kReferenceHeight * fit.scale) / c.height};
    const Vec2 a = CanvasFit::windowToCanvasFraction(topLeft, c.width, c.height);
    const Vec2 b = CanvasFit::windowToCanvasFraction(bottomRight, c.width, c.height);
    const Vec2 centre = CanvasFit::windowToCanvasFraction({0.5f, 0.5f}, c.width, c.height);
    EXPECT_NEAR(a.x, 0.0f, 1e-5f);
    EXPECT_NEAR(a.y, 0.0f, 1e-5f);
    EXPECT_NEAR(b.x, 1.0f, 1e-5f);
    EXPECT_NEAR(b.y, 1.0f, 1e-5f);
    EXPECT_NEAR(centre.x, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.y, 0.5f, 1e-5f);
}

// The smaller of the two side ratios sets the scale. Square: 960/1920 = 0.5 is below 960/1080, so
// the canvas is 540 wide and (960 - 540) / 2 = 210 is left on each side. Tall: the width gives
// 0.5, and (1200 - 960) / 2 = 120 is left above and below.
INSTANTIATE_TEST_SUITE_P(Windows, CanvasFitCases,
                         ::testing::Values(FitCase{"Portrait", 540, 960, 0.5f, 0, 0},
                                           FitCase{"Reference", 1080, 1920, 1.0f, 0, 0},
                                           FitCase{"Square", 960, 960, 0.5f, 210, 0},
                                           FitCase{"Tall", 540, 1200, 0.5f, 0, 120}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(CanvasFit, AnEmptyWindowLeavesPositionsAsTheyAre) {
    const Vec2 position = CanvasFit::windowToCanvasFraction({0.3f, 0.7f}, 0, 0);
    EXPECT_EQ(position, (Vec2{0.3f, 0.7f}));
    // One zero side is enough to give the neutral scale of 1, not a scale of 0.
    EXPECT_FLOAT_EQ(CanvasFit::compute(0, 100).scale, 1.0f);
}

TEST(CanvasFit, PointsInTheBarsFallOutsideTheCanvas) {
    // 0.05 of 960 is pixel 48, left of the canvas edge at 210, so the fraction is (48 - 210) / 540
    // = -0.3. It is not clamped to 0.
    const Vec2 leftBar = CanvasFit::windowToCanvasFraction({0.05f, 0.5f}, 960, 960);
    EXPECT_LT(leftBar.x, 0.0f);
}

}  // namespace
}  // namespace quenzo::engine

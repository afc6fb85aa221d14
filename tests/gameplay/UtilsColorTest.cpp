/*
 * Checks the conversions between Color and StackColor, the random colours drawn from them and the
 * background fade of CanvasImageAnimate. Hue, saturation and lightness are tested on known values,
 * on a round trip and at the ends of the lightness range, where saturated colours are clamped and
 * greys are not. The fade is followed on one timeline that runs on from check to check, so its
 * runs cannot be reordered.
 */
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "gameplay/CanvasImageAnimate.h"
#include "gameplay/StackColor.h"
#include "gameplay/UtilsColor.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using namespace engine;

void expectColor(const Color& actual, const Color& expected, float tolerance = 1e-6f) {
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// The largest channel is 1 and the smallest 0, so lightness is their mean, 0.5, and saturation is
// full.
TEST(UtilsColor, PureRedIsHueZeroFullySaturatedAtHalfLightness) {
    const StackColor red = UtilsColor::FromColor({1, 0, 0, 1});
    EXPECT_EQ(red.h, 0.0f);
    EXPECT_EQ(red.s, 1.0f);
    EXPECT_EQ(red.l, 0.5f);
    EXPECT_EQ(red.a, 1.0f);
    expectColor(UtilsColor::ToColor(red), {1, 0, 0, 1});
}

TEST(UtilsColor, ColoursSurviveTheRoundTripThroughHsl) {
    // The list covers each channel as the largest, a tie between red and green, a grey without
    // hue, a lightness above one half and reds with more blue than green, whose hue lies at the
    // far end of the circle.
    const Color colours[] = {{0.2f, 0.6f, 0.3f, 1}, {0.9f, 0.1f, 0.7f, 0.5f},
                             {0.1f, 0.2f, 0.9f, 1}, {0.8f, 0.8f, 0.1f, 1},
                             {0.3f, 0.3f, 0.3f, 1}, {0.95f, 0.5f, 0.6f, 1}};
    for (const Color& colour : colours) {
        const StackColor hsl = colour;  // the implicit conversion goes through FromColor
        expectColor(static_cast<Color>(hsl), colour, 1e-5f);
    }
}

TEST(UtilsColor, GreyKeepsItsUnclampedLightness) {
    // With zero saturation the lightness goes straight to all three channels, so even 1.2 comes
    // out unchanged.
    expectColor(UtilsColor::ToColor({0.3f, 0.0f, 1.2f, 1}), {1.2f, 1.2f, 1.2f, 1});
}

TEST(UtilsColor, FullLightnessIsClampedJustBelowWhite) {
    // Lightness 1 becomes 0.999, which leaves a spread of 0.002 between the channels: red reaches
    // 1 and the others 0.998. At the dark end 0.001 gives the same spread, from 0 to 0.002.
    expectColor(UtilsColor::ToColor({0, 1, 1, 1}), {1, 0.998f, 0.998f, 1}, 1e-5f);
    // Zero lightness is lifted to 0.001 the same way.
    expectColor(UtilsColor::ToColor({0, 1, 0, 1}), {0.002f, 0, 0, 1}, 1e-6f);
}

TEST(UtilsColor, RandomColoursStayInTheirLightnessBands) {
    // The generator is shared by the static functions, so it is reseeded here to make the 200
    // draws repeatable. The small margins allow for float rounding at the edges of the bands.
    UtilsColor::Random().reseed(7);
    for (int i = 0; i < 200; ++i) {
        const StackColor pleasant = UtilsColor::GetRandomColor();
        EXPECT_GE(pleasant.l, 0.45f - 1e-4f);
        EXPECT_LE(pleasant.l, 0.6f + 1e-4f);
        EXPECT_GE(pleasant.s, 0.3f - 1e-3f);
        EXPECT_LE(pleasant.s, 0.4f + 1e-3f);
        const StackColor dark = UtilsColor::GetRandomDarkColor();
        EXPECT_NEAR(dark.l, 0.1f, 1e-4f);
    }
    EXPECT_TRUE(UtilsColor::IsEqual({1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}));
    // Alpha takes part in the comparison: the two colours differ in nothing else.
    EXPECT_FALSE(UtilsColor::IsEqual({1, 0.5f, 0, 1}, {1, 0.5f, 0, 0.99f}));
}

class CanvasImageAnimateTest : public ::testing::Test {
protected:
    CanvasImageAnimateTest() {
        SceneObject& object = engine.createObject("Background");
        image = &object.addComponent<Image>();
        animate = &object.addComponent<CanvasImageAnimate>();
        animate->BgImage = image;
        animate->colors = {{1, 0, 0, 1}, {0, 1, 0, 1}};
        for (int i = 0; i < 3; ++i) {
            // The pictures have the same content but are separate objects, so comparing pointers
            // tells which one was chosen.
            animate->gradients.push_back(
                std::make_shared<Texture>("g", 1, 1, std::vector<uint8_t>{255, 255, 255, 255}));
        }
    }

    void run(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 50); ++i) {
            engine.frame(0.02);
        }
    }

    Engine engine;
    Image* image = nullptr;
    CanvasImageAnimate* animate = nullptr;
};

TEST_F(CanvasImageAnimateTest, RestsThenFadesInAStraightLineToTheFirstOfTwoColours) {
    // Blue shares no channel with the red target, so the fade shows as red rising and blue falling
    // by the same amount.
    image->color = {0, 0, 1, 1};
    // The rest lasts 5 s: nothing has changed at 4.9 s and the fade is on at 5.1 s. It takes
    // another 5 s, so at 7.6 s red and blue are both near 0.5, and by 10.2 s the fade is over.
    run(4.9);
    EXPECT_FALSE(animate->triggerColorChange);
    expectColor(image->color, {0, 0, 1, 1});
    run(0.2);
    EXPECT_TRUE(animate->triggerColorChange);
    run(2.5);  // about half way through the fade
    EXPECT_NEAR(image->color.r, 0.5f, 0.03f);
    EXPECT_NEAR(image->color.b, 0.5f, 0.03f);
    run(2.6);
    EXPECT_FALSE(animate->triggerColorChange);
    expectColor(image->color, {1, 0, 0, 1});
    EXPECT_NE(image->texture(), animate->gradients.back());  // the last picture is never chosen
    EXPECT_NE(image->texture(), nullptr);
    EXPECT_EQ(animate->targetColor, (Color{1, 0, 0, 1}));
}

}  // namespace
}  // namespace quenzo

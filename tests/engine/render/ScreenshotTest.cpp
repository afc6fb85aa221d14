/*
 * Checks Screenshot::writePng by decoding the written file with stb_image and comparing it with
 * the source bytes, then by its two failures: a path that can't be written and a buffer of the
 * wrong size. Both failures must return false and log an error.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"
#include "engine/render/ProceduralTextures.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <filesystem>

namespace quenzo::engine {
namespace {

TEST(Screenshot, WritesAPngThatReadsBackPixelForPixel) {
    // Every channel varies, so a swapped or dropped one shows.
    const TexturePtr picture = ProceduralTextures::paint("Picture", 64, 16, [](float u, float v) {
        return Color{u, v, u * v, 1.0f};
    });
    RgbaImage image{picture->width(), picture->height(), picture->rgba()};
    const auto path = std::filesystem::path(::testing::TempDir()) / "quenzo_screenshot.png";

    ASSERT_TRUE(Screenshot::writePng(path.string(), image));

    int width = 0;
    int height = 0;
    int channels = 0;
    // The last argument makes the decoder return four channels whatever the file stores, so its
    // buffer has the same layout as image.rgba.
    stbi_uc* pixels = stbi_load(path.c_str(), &width, &height, &channels, 4);
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(width, image.width);
    EXPECT_EQ(height, image.height);
    EXPECT_TRUE(std::equal(image.rgba.begin(), image.rgba.end(), pixels));
    stbi_image_free(pixels);
    std::filesystem::remove(path);
}

TEST(Screenshot, ReportsAFileThatCannotBeWritten) {
    LogCapture log;
    RgbaImage image{1, 1, {1, 2, 3, 255}};
    EXPECT_FALSE(Screenshot::writePng("/nonexistent-folder/shot.png", image));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[render] could not write screenshot"));
}

TEST(Screenshot, RefusesAPictureWhoseSizeDoesNotMatchItsPixels) {
    LogCapture log;
    // A 4 by 4 picture needs 64 bytes and this one holds 4, so encoding it would read past the
    // end.
    RgbaImage image{4, 4, {1, 2, 3, 255}};
    EXPECT_FALSE(Screenshot::writePng(::testing::TempDir() + "/never.png", image));
    EXPECT_TRUE(log.contains(LogLevel::Error, "[render] no picture"));
}

}  // namespace
}  // namespace quenzo::engine

#include "engine/image/ImageCodec.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace quenzo::engine {
namespace {

Picture gradient(int width, int height) {
    Picture picture{width, height, {}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.rgba.insert(picture.rgba.end(),
                                {static_cast<std::uint8_t>(x * 255 / width),
                                 static_cast<std::uint8_t>(y * 255 / height), 128, 255});
        }
    }
    return picture;
}

TEST(ImageCodec, AJpegComesBackAtItsSizeAndCloseToItsColours) {
    const std::vector<std::uint8_t> jpeg = ImageCodec::encodeJpeg(gradient(300, 200), 75);
    ASSERT_GT(jpeg.size(), 100u);
    EXPECT_EQ(jpeg[0], 0xFF);
    EXPECT_EQ(jpeg[1], 0xD8);
    const ImageCodec::Decoded decoded = ImageCodec::decode(jpeg);
    ASSERT_TRUE(decoded.picture) << decoded.error;
    EXPECT_EQ(decoded.picture->width, 300);
    EXPECT_EQ(decoded.picture->height, 200);
    const std::uint8_t* middle = &decoded.picture->rgba[(100 * 300 + 150) * 4];
    EXPECT_NEAR(middle[0], 127, 12);
    EXPECT_NEAR(middle[1], 127, 12);
    EXPECT_EQ(middle[3], 255);
    EXPECT_TRUE(ImageCodec::encodeJpeg(Picture{}, 75).empty());
    EXPECT_TRUE(ImageCodec::encodeJpeg(Picture{4, 4, {1, 2, 3}}, 75).empty());
}

TEST(ImageCodec, RefusesBytesThatAreNoPictureAndPicturesLargerThanTheBoundBeforeDecoding) {
    LogCapture log;
    const std::string text = "definitely not a picture";
    EXPECT_FALSE(
        ImageCodec::decode({reinterpret_cast<const std::uint8_t*>(text.data()), text.size()})
            .picture);
    EXPECT_FALSE(ImageCodec::decode({}).picture);

    // A header that claims 4097 x 8: refused from the header alone (the rest is missing).
    const std::vector<std::uint8_t> wide = ImageCodec::encodeJpeg(gradient(4097, 8), 75);
    ASSERT_FALSE(wide.empty());
    const std::vector<std::uint8_t> header(wide.begin(), wide.begin() + 600);
    const ImageCodec::Decoded refused = ImageCodec::decode(header);
    EXPECT_FALSE(refused.picture);
    EXPECT_NE(refused.error.find("4097 x 8 is larger than 4096 x 4096"), std::string::npos)
        << refused.error;
    EXPECT_TRUE(log.contains(LogLevel::Warning, "[image] picture refused"));
    EXPECT_TRUE(ImageCodec::decode(ImageCodec::encodeJpeg(gradient(4096, 8), 75)).picture);
}

}  // namespace
}  // namespace quenzo::engine

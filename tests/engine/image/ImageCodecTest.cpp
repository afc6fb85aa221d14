#include "engine/image/ImageCodec.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <vector>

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

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    out->insert(out->end(), static_cast<std::uint8_t*>(data),
                static_cast<std::uint8_t*>(data) + size);
}

// The library reads formats with no signature too, so that almost any bytes pass for one of them:
// these 86 bytes (a fuzzing find) read as a run-length TGA of 3855 x 3855, a second's decoding for
// a picture of zeros. Only PNG and JPEG are read; other formats are refused before the library
// sees them, however well formed. A PNG whose first data chunk is empty (legal; another fuzzing
// find, where the library copies nothing to a null pointer) reads as any other.
TEST(ImageCodec, ReadsOnlyPngAndJpeg) {
    LogCapture log;
    const Picture picture = gradient(6, 4);
    using Write = int (*)(stbi_write_func*, void*, int, int, int, const void*);
    auto written = [&picture](Write write) {
        std::vector<std::uint8_t> out;
        EXPECT_NE(write(appendBytes, &out, picture.width, picture.height, 4, picture.rgba.data()),
                  0);
        return out;
    };
    const std::vector<std::uint8_t> tgaBomb = {
        0x00, 0x00, 0x0a, 0x00, 0x00, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f,
        0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x0f, 0x01, 0x00, 0x01, 0x00, 0x00, 0xff, 0xdb, 0x10, 0x84,
        0x00, 0x10, 0x0b, 0x0c, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x03, 0x00,
        0x20, 0x08, 0x03, 0xa1, 0x5b, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff, 0x94, 0xc6, 0x50, 0xbf,
        0x2e, 0xb9, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x75, 0x50, 0x0b, 0x0c, 0x00, 0x00, 0x02,
        0xbf, 0x2e, 0xb9, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x94, 0xc6};
    std::vector<std::uint8_t> filledJpeg = ImageCodec::encodeJpeg(picture, 75);
    filledJpeg.insert(filledJpeg.begin(), 2, 0xFF);
    const auto png = written([](stbi_write_func* f, void* c, int w, int h, int n, const void* d) {
        return stbi_write_png_to_func(f, c, w, h, n, d, w * n);
    });
    // The PNG's data chunk starts four bytes (its length) before its type.
    const std::vector<std::uint8_t> dataType = {'I', 'D', 'A', 'T'};
    const auto data = std::search(png.begin(), png.end(), dataType.begin(), dataType.end()) - 4;
    const std::vector<std::uint8_t> emptyChunk = {0,   0,   0,    0,    'I',  'D',
                                                  'A', 'T', 0x35, 0xAF, 0x06, 0x1E};
    std::vector<std::uint8_t> emptyFirst(png.begin(), data);
    emptyFirst.insert(emptyFirst.end(), emptyChunk.begin(), emptyChunk.end());
    std::vector<std::uint8_t> emptyOnly = emptyFirst;
    emptyFirst.insert(emptyFirst.end(), data, png.end());
    const std::size_t dataLength =
        std::size_t{data[0]} << 24 | std::size_t{data[1]} << 16 | data[2] << 8 | data[3];
    emptyOnly.insert(emptyOnly.end(), data + 12 + static_cast<std::ptrdiff_t>(dataLength),
                     png.end());

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string error;  // empty: read at its size
    };
    const std::string notRead = "not an image (neither PNG nor JPEG)";
    for (const Case& c :
         {Case{"TGA taken from stray bytes", tgaBomb, notRead},
          Case{"TGA", written(stbi_write_tga_to_func), notRead},
          Case{"BMP", written(stbi_write_bmp_to_func), notRead}, Case{"PNG", png, ""},
          Case{"PNG with an empty first data chunk", emptyFirst, ""},
          Case{"PNG with no data but an empty chunk", emptyOnly, "cannot be decoded"},
          Case{"JPEG after fill bytes", filledJpeg, ""}}) {
        const ImageCodec::Decoded decoded = ImageCodec::decode(c.bytes);
        EXPECT_EQ(decoded.picture.has_value(), c.error.empty()) << c.name << ": " << decoded.error;
        if (decoded.picture) {
            EXPECT_EQ(decoded.picture->width, 6) << c.name;
            EXPECT_EQ(decoded.picture->height, 4) << c.name;
        } else {
            EXPECT_NE(decoded.error.find(c.error), std::string::npos)
                << c.name << ": " << decoded.error;
        }
    }
}

// A data chunk that states nearly 2 GiB in a file of a hundred bytes: the library would grow its
// buffer to that before finding the bytes missing (a fuzzing find). Refused from the length.
TEST(ImageCodec, RefusesAPngChunkThatRunsPastTheEndOfTheFile) {
    LogCapture log;
    const Picture picture = gradient(4, 4);
    std::vector<std::uint8_t> png;
    ASSERT_NE(stbi_write_png_to_func(appendBytes, &png, 4, 4, 4, picture.rgba.data(), 16), 0);
    ASSERT_TRUE(ImageCodec::decode(png).picture);
    const std::vector<std::uint8_t> dataType = {'I', 'D', 'A', 'T'};
    const auto data = std::search(png.begin(), png.end(), dataType.begin(), dataType.end()) - 4;
    std::copy_n(std::vector<std::uint8_t>{0x41, 0x01, 0x00, 0x00}.begin(), 4, data);
    const ImageCodec::Decoded decoded = ImageCodec::decode(png);
    EXPECT_FALSE(decoded.picture);
    EXPECT_EQ(decoded.error, "not an image (a chunk of 1090584576 bytes in a file of " +
                                 std::to_string(png.size()) + ")");
}

// A scan that a marker ends mid-block: the library reads on with no bits (undefined shifts in
// it, a fuzzing find, that touch no memory) and fills the rest of the picture. It comes back
// whole, at its size, however early the scan ends.
TEST(ImageCodec, AJpegWhoseScanAMarkerCutsShortComesBackAtItsSize) {
    const std::vector<std::uint8_t> jpeg = ImageCodec::encodeJpeg(gradient(64, 48), 90);
    const std::vector<std::uint8_t> scanMarker = {0xFF, 0xDA};
    const auto scan = std::search(jpeg.begin(), jpeg.end(), scanMarker.begin(), scanMarker.end());
    ASSERT_NE(scan, jpeg.end());
    const std::ptrdiff_t header = 2 + (scan[2] << 8 | scan[3]);
    for (const std::ptrdiff_t kept : {0, 1, 16}) {
        std::vector<std::uint8_t> cut(jpeg.begin(), scan + header + kept);
        cut.insert(cut.end(), {0xFF, 0xD9});
        const ImageCodec::Decoded decoded = ImageCodec::decode(cut);
        ASSERT_TRUE(decoded.picture) << kept << " bytes of scan: " << decoded.error;
        EXPECT_EQ(decoded.picture->width, 64);
        EXPECT_EQ(decoded.picture->height, 48);
    }
}

// Where the counts of the `table`th Huffman table of the first DHT segment start.
std::size_t huffmanCounts(const std::vector<std::uint8_t>& jpeg, int table) {
    const std::vector<std::uint8_t> dht = {0xFF, 0xC4};
    std::size_t at = std::search(jpeg.begin(), jpeg.end(), dht.begin(), dht.end()) - jpeg.begin();
    at += 5;  // the marker, the length and the class-and-slot byte
    for (int i = 0; i < table; ++i) {
        int codes = 0;
        for (int count = 0; count < 16; ++count) {
            codes += jpeg.at(at + count);
        }
        at += 16 + codes + 1;
    }
    return at;
}

// Sixteen counts of 17 claim 272 codes, more than a table holds: the decoder library would build
// them all and write past its table (a fuzzing find). Refused whatever table it is and wherever it
// comes, a clean picture still decoding.
TEST(ImageCodec, RefusesAHuffmanTableOfMoreCodesThanATableHolds) {
    LogCapture log;
    const std::vector<std::uint8_t> clean = ImageCodec::encodeJpeg(gradient(16, 16), 75);
    ASSERT_TRUE(ImageCodec::decode(clean).picture);
    auto overfull = [&clean](int table) {
        std::vector<std::uint8_t> jpeg = clean;
        std::fill_n(jpeg.begin() + static_cast<std::ptrdiff_t>(huffmanCounts(jpeg, table)), 16, 17);
        return jpeg;
    };
    // A segment of one such table after the scan, where a progressive picture has its next ones.
    std::vector<std::uint8_t> afterScan = clean;
    std::vector<std::uint8_t> segment = {0xFF, 0xC4, 0x00, 0x13, 0x10};
    segment.insert(segment.end(), 16, 17);
    afterScan.insert(afterScan.end() - 2, segment.begin(), segment.end());
    // Counts of 255 in the last table, which runs past the end of the file.
    std::vector<std::uint8_t> pastTheEnd = overfull(3);
    pastTheEnd.resize(huffmanCounts(pastTheEnd, 3) + 16);
    std::fill(pastTheEnd.end() - 16, pastTheEnd.end(), 255);

    // Fill bytes before the start marker, which the library passes over.
    std::vector<std::uint8_t> filled = overfull(0);
    filled.insert(filled.begin(), 3, 0xFF);

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        int codes;
    };
    for (const Case& c :
         {Case{"first table", overfull(0), 272}, Case{"last table", overfull(3), 272},
          Case{"after the scan", afterScan, 272}, Case{"past the end", pastTheEnd, 16 * 255}}) {
        const ImageCodec::Decoded decoded = ImageCodec::decode(c.bytes);
        EXPECT_FALSE(decoded.picture) << c.name;
        EXPECT_NE(decoded.error.find("a Huffman table of " + std::to_string(c.codes) + " codes"),
                  std::string::npos)
            << c.name << ": " << decoded.error;
    }
}

// The first AC table defined in another slot: the scan still asks for AC 0, which the library
// would read unfilled (a fuzzing find). A JPEG whose tables are all there reads as before.
TEST(ImageCodec, RefusesAJpegWhoseScanUsesAnUndefinedHuffmanTable) {
    LogCapture log;
    std::vector<std::uint8_t> jpeg = ImageCodec::encodeJpeg(gradient(16, 16), 75);
    ASSERT_TRUE(ImageCodec::decode(jpeg).picture);
    bool moved = false;
    for (int table = 0; table < 4 && !moved; ++table) {
        std::uint8_t& kindAndSlot = jpeg.at(huffmanCounts(jpeg, table) - 1);
        if (kindAndSlot == 0x10) {
            kindAndSlot = 0x12;
            moved = true;
        }
    }
    ASSERT_TRUE(moved);
    const ImageCodec::Decoded decoded = ImageCodec::decode(jpeg);
    EXPECT_FALSE(decoded.picture);
    EXPECT_EQ(decoded.error, "not an image (a scan that uses the undefined Huffman table AC 0)");
}

}  // namespace
}  // namespace quenzo::engine

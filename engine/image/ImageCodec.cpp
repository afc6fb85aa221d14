/*
 * Turns PNG or JPEG bytes into RGBA pixels, and RGBA pixels into JPEG bytes, with stb doing the
 * coding itself. Decoding passes a fixed row of gates: byte count, leading bytes, PNG chunk
 * lengths, JPEG Huffman tables, header size, then the full decode. The first gate that fails ends
 * the work through refuse, which gives the caller the reason. The buffer stb allocates lives only
 * inside decodeToFit, where it is averaged down or copied into a Picture that owns its bytes.
 */
#include "engine/image/ImageCodec.h"

#include "engine/core/Log.h"
#include "engine/image/JpegHuffmanCheck.h"
#include "engine/image/PngChunkCheck.h"

#include <fmt/format.h>
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstddef>
#include <cstring>

namespace quenzo::engine {

namespace {

ImageCodec::Decoded refuse(std::string why) {
    // Logged before the return, because the move there leaves `why` without its text.
    Log::warning("[image] picture refused: {}", why);
    return {std::nullopt, std::move(why)};
}

// stb hands over the encoded JPEG in pieces, so each call appends; `context` is the vector
// encodeJpeg passes in.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// PNG by its signature, JPEG by its start marker after any fill bytes (as the library reads it).
bool isPngOrJpeg(std::span<const std::uint8_t> bytes) {
    static constexpr std::array<std::uint8_t, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                                  '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= kPngSignature.size() &&
        std::equal(kPngSignature.begin(), kPngSignature.end(), bytes.begin())) {
        return true;
    }
    std::size_t start = 0;
    while (start < bytes.size() && bytes[start] == 0xFF) {
        ++start;
    }
    // At least one 0xFF must come first, and a run of 0xFF that reaches the end of the bytes is no
    // JPEG.
    return start > 0 && start < bytes.size() && bytes[start] == 0xD8;
}

// Each pixel of the smaller picture is the mean of the block of pixels it covers.
Picture averagedDown(const stbi_uc* pixels, int width, int height, int toWidth, int toHeight) {
    Picture picture{toWidth, toHeight, {}};
    picture.rgba.resize(static_cast<std::size_t>(toWidth) * toHeight * 4);
    for (int y = 0; y < toHeight; ++y) {
        // One block's bottom is the next one's top, so no source row is skipped or counted twice:
        // 10 rows made into 4 split at 0, 2, 5, 7 and 10. Columns are split the same way.
        const int top = static_cast<int>(static_cast<long long>(y) * height / toHeight);
        const int bottom =
            std::max(top + 1, static_cast<int>(static_cast<long long>(y + 1) * height / toHeight));
        for (int x = 0; x < toWidth; ++x) {
            const int left = static_cast<int>(static_cast<long long>(x) * width / toWidth);
            const int right = std::max(
                left + 1, static_cast<int>(static_cast<long long>(x + 1) * width / toWidth));
            std::array<std::uint64_t, 4> sum{};
            for (int row = top; row < bottom; ++row) {
                const stbi_uc* pixel = pixels + (static_cast<std::size_t>(row) * width + left) * 4;
                for (int column = left; column < right; ++column, pixel += 4) {
                    for (int channel = 0; channel < 4; ++channel) {
                        sum[channel] += pixel[channel];
                    }
                }
            }
            // Never zero, since each block is at least one pixel high and wide; the division below
            // relies on it.
            const std::uint64_t count = static_cast<std::uint64_t>(bottom - top) * (right - left);
            std::uint8_t* out = &picture.rgba[(static_cast<std::size_t>(y) * toWidth + x) * 4];
            for (int channel = 0; channel < 4; ++channel) {
                // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 12 / 4
                // = 3, where plain division gives 2.
                out[channel] = static_cast<std::uint8_t>((sum[channel] + count / 2) / count);
            }
        }
    }
    return picture;
}

}  // namespace

std::optional<ImageCodec::Size> ImageCodec::size(std::span<const std::uint8_t> bytes) {
    // Only the byte count and leading bytes are tested before the header is read. The chunk and
    // table checks and the kMaxSide limit belong to decodeToFit, so a size returned here does not
    // promise a decode.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX) || !isPngOrJpeg(bytes)) {
        return std::nullopt;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &width, &height,
                              &channels) == 0 ||
        width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return Size{width, height};
}

ImageCodec::Decoded ImageCodec::decode(std::span<const std::uint8_t> bytes) {
    // Anything over kMaxSide is refused before the scaling step, so this call never shrinks a
    // picture.
    return decodeToFit(bytes, kMaxSide);
}

ImageCodec::Decoded ImageCodec::decodeToFit(std::span<const std::uint8_t> bytes, int maxSide) {
    // stb takes the length as an int, so a larger count could not be passed on whole.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(INT_MAX)) {
        return refuse(bytes.empty() ? "no bytes" : "file too large");
    }
    // The library also reads formats with no signature, so that any bytes may pass for one: a
    // few dozen bytes taken for a run-length TGA decode as a 3855 x 3855 picture of zeros, a
    // second's work (a fuzzing find). The game's pictures are PNG or JPEG; nothing else is read.
    if (!isPngOrJpeg(bytes)) {
        return refuse("not an image (neither PNG nor JPEG)");
    }
    // Each check passes the other format's bytes, so both can run without asking which format this
    // is. Both must stay ahead of the stb calls.
    if (const std::optional<std::string> problem = PngChunkCheck::problem(bytes)) {
        return refuse(fmt::format("not an image ({})", *problem));
    }
    if (const std::optional<std::string> problem = JpegHuffmanCheck::problem(bytes)) {
        return refuse(fmt::format("not an image ({})", *problem));
    }
    const auto length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &channels) == 0) {
        return refuse(fmt::format("not an image ({})", stbi_failure_reason()));
    }
    // The limit here is kMaxSide, not `maxSide`: a 4000 x 3000 picture asked to fit 1000 is
    // accepted and reduced below.
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
        return refuse(
            fmt::format("{} x {} is larger than {} x {}", width, height, kMaxSide, kMaxSide));
    }
    // STBI_rgb_alpha makes stb return four bytes a pixel whatever the file holds, which the size
    // arithmetic below depends on.
    stbi_uc* pixels =
        stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, STBI_rgb_alpha);
    if (pixels == nullptr) {
        return refuse(fmt::format("cannot be decoded ({})", stbi_failure_reason()));
    }
    Picture picture;
    const int longest = std::max(width, height);
    // A `maxSide` of zero or less means no shrinking.
    if (maxSide > 0 && longest > maxSide) {
        // The longer side becomes exactly `maxSide`: 4000 x 1000 fitted to 1000 gives 1000 x 250.
        // A very thin picture keeps at least one pixel, as 4000 x 2 would otherwise come out 0
        // high.
        const int toWidth =
            std::max(1, static_cast<int>(static_cast<long long>(width) * maxSide / longest));
        const int toHeight =
            std::max(1, static_cast<int>(static_cast<long long>(height) * maxSide / longest));
        picture = averagedDown(pixels, width, height, toWidth, toHeight);
    } else {
        picture.width = width;
        picture.height = height;
        picture.rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * height * 4);
    }
    stbi_image_free(pixels);
    return {std::move(picture), {}};
}

std::vector<std::uint8_t> ImageCodec::encodeJpeg(const Picture& picture, int quality) {
    std::vector<std::uint8_t> out;
    // The encoder reads width * height * 4 bytes on trust in the two sizes, so the vector must
    // hold exactly that many.
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgba.size() != static_cast<std::size_t>(picture.width) * picture.height * 4) {
        return out;
    }
    if (stbi_write_jpg_to_func(appendBytes, &out, picture.width, picture.height, 4,
                               picture.rgba.data(), std::clamp(quality, 1, 100)) == 0) {
        // Pieces may already have been appended when the encoder fails; clearing them keeps an
        // empty result the sign of failure.
        out.clear();
    }
    return out;
}

}  // namespace quenzo::engine

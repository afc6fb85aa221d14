// ImageCodec: pictures from downloaded or stored file bytes (PNG or JPEG) and JPEG files from
// pictures.
//
// Outside bytes are checked before anything is decoded: bytes that are neither PNG nor JPEG by
// their first bytes are refused (the library would take many for some other format), the
// header's size is read next, and a picture wider or taller than kMaxSide is refused there, so a
// small file that claims a huge picture never makes the game allocate for it. Refusals log one
// "[image]" line and say why in the result. Any thread (the codec keeps no state), so a caller may
// decode on a worker.
#pragma once

#include "engine/image/Picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quenzo::engine {

class ImageCodec {
public:
    // Far beyond any icon or promotion picture the game shows.
    static constexpr int kMaxSide = 4096;

    struct Decoded {
        std::optional<Picture> picture;
        // Why not ("not an image", "5000 x 300 is larger than 4096 x 4096", ...); empty on success.
        std::string error;
    };

    struct Size {
        int width = 0;
        int height = 0;
    };

    static Decoded decode(std::span<const std::uint8_t> bytes);
    // The same, a picture larger than `maxSide` across made smaller (by averaging) to fit it,
    // keeping its shape; the full-size pixels are held only while it is made.
    static Decoded decodeToFit(std::span<const std::uint8_t> bytes, int maxSide);
    // The size the header claims, read without decoding; nothing when the bytes are refused.
    // Lets a caller weigh a decode before it starts one.
    static std::optional<Size> size(std::span<const std::uint8_t> bytes);
    // JPEG at `quality` (1..100); empty when the picture is empty or malformed.
    static std::vector<std::uint8_t> encodeJpeg(const Picture& picture, int quality);
};

}  // namespace quenzo::engine

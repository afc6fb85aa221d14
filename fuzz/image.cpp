// An HTTP body handed to the picture decoder: refused with a reason, or a picture no larger than
// the limit whose pixels fill it exactly.
#include "engine/image/ImageCodec.h"

#include "QuietLog.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quenzo::engine::ImageCodec;
    const ImageCodec::Decoded decoded = ImageCodec::decode(std::span(data, size));
    if (decoded.picture.has_value() == !decoded.error.empty()) {
        __builtin_trap();
    }
    if (const auto& picture = decoded.picture) {
        if (picture->width <= 0 || picture->height <= 0 || picture->width > ImageCodec::kMaxSide ||
            picture->height > ImageCodec::kMaxSide ||
            picture->rgba.size() != std::size_t(picture->width) * picture->height * 4) {
            __builtin_trap();
        }
    }
    return 0;
}

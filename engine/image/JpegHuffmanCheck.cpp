#include "engine/image/JpegHuffmanCheck.h"

#include <fmt/format.h>

#include <cstddef>

namespace quenzo::engine {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kHuffmanTables = 0xC4;

// Markers that stand alone, without a length: a stuffed zero in scan data, TEM, the restarts.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

}  // namespace

std::optional<std::string> JpegHuffmanCheck::problem(std::span<const std::uint8_t> bytes) {
    // The library takes any run of fill bytes before the start marker.
    std::size_t start = 0;
    while (start < bytes.size() && bytes[start] == kMarker) {
        ++start;
    }
    if (start == 0 || start >= bytes.size() || bytes[start] != kStartOfImage) {
        return std::nullopt;
    }
    // The library reads zeros past the end of the bytes; so does this check.
    auto at = [&bytes](std::size_t index) -> std::size_t {
        return index < bytes.size() ? bytes[index] : 0;
    };
    std::size_t i = start + 1;
    while (i + 1 < bytes.size()) {
        // Scan data and anything else between segments is passed over up to the next marker.
        if (bytes[i] != kMarker || bytes[i + 1] == kMarker) {
            ++i;
            continue;
        }
        const std::uint8_t marker = bytes[i + 1];
        if (standsAlone(marker)) {
            i += 2;
            continue;
        }
        if (marker == kEndOfImage) {
            break;
        }
        const std::size_t length = at(i + 2) << 8 | at(i + 3);
        if (marker == kHuffmanTables) {
            // The library reads table after table until the segment's length is used up, each
            // table whole even where it runs past the segment.
            const std::size_t end = i + 2 + length;
            std::size_t table = i + 4;
            while (table < end && table < bytes.size()) {
                std::size_t codes = 0;
                for (std::size_t count = 1; count <= 16; ++count) {
                    codes += at(table + count);
                }
                if (codes > kMaxCodes) {
                    return fmt::format("a Huffman table of {} codes", codes);
                }
                table += 17 + codes;
            }
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace quenzo::engine

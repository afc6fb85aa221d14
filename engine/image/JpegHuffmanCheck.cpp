#include "engine/image/JpegHuffmanCheck.h"

#include <fmt/format.h>

#include <array>
#include <cstddef>

namespace quenzo::engine {

namespace {

constexpr std::uint8_t kMarker = 0xFF;
constexpr std::uint8_t kStartOfImage = 0xD8;
constexpr std::uint8_t kEndOfImage = 0xD9;
constexpr std::uint8_t kHuffmanTables = 0xC4;
constexpr std::uint8_t kStartOfScan = 0xDA;
constexpr std::uint8_t kProgressiveFrame = 0xC2;
// The library keeps two classes (DC, AC) of four tables each.
constexpr std::size_t kTablesPerClass = 4;

// Markers that stand alone, without a length: a stuffed zero in scan data, TEM, the restarts.
bool standsAlone(std::uint8_t marker) {
    return marker == 0x00 || marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7);
}

// A scan that decodes with a table the file has not defined before it: the library would read
// a table it never filled (a fuzzing find). A progressive picture's DC scans use only DC tables,
// and only the first of them; its AC scans use only AC tables.
template <typename At>
std::optional<std::string> undefinedTable(
    const At& at, std::size_t header, bool progressive,
    const std::array<std::array<bool, kTablesPerClass>, 2>& defined) {
    const std::size_t components = at(header);
    const std::size_t spectrumStart = at(header + 1 + 2 * components);
    const std::size_t successiveHigh = at(header + 3 + 2 * components) >> 4;
    const bool usesDc = !progressive || (spectrumStart == 0 && successiveHigh == 0);
    const bool usesAc = !progressive || spectrumStart > 0;
    for (std::size_t c = 0; c < components; ++c) {
        const std::size_t tables = at(header + 2 + 2 * c);
        const std::size_t dc = tables >> 4;
        const std::size_t ac = tables & 0x0F;
        // Slots past the last are the library's to refuse.
        if (usesDc && dc < kTablesPerClass && !defined[0][dc]) {
            return fmt::format("a scan that uses the undefined Huffman table DC {}", dc);
        }
        if (usesAc && ac < kTablesPerClass && !defined[1][ac]) {
            return fmt::format("a scan that uses the undefined Huffman table AC {}", ac);
        }
    }
    return std::nullopt;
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
    // Which tables the file has defined so far, by class (0 DC, 1 AC) and slot.
    std::array<std::array<bool, kTablesPerClass>, 2> defined{};
    bool progressive = false;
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
                const std::size_t kind = at(table) >> 4;
                const std::size_t slot = at(table) & 0x0F;
                if (kind < 2 && slot < kTablesPerClass) {
                    defined[kind][slot] = true;
                }
                table += 17 + codes;
            }
        } else if (marker == kProgressiveFrame) {
            progressive = true;
        } else if (marker == kStartOfScan) {
            if (const std::optional<std::string> missing =
                    undefinedTable(at, i + 4, progressive, defined)) {
                return missing;
            }
        }
        i += 2 + length;
    }
    return std::nullopt;
}

}  // namespace quenzo::engine

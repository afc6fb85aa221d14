#include "engine/image/PngChunkCheck.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace quenzo::engine {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Each chunk: its length (4 bytes, big-endian), its type (4), the data, a checksum (4).
constexpr std::size_t kChunkHeader = 8;

std::uint32_t bigEndian32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} << 24 | std::uint32_t{at[1]} << 16 | std::uint32_t{at[2]} << 8 |
           std::uint32_t{at[3]};
}

}  // namespace

std::optional<std::string> PngChunkCheck::problem(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < kSignature.size() ||
        !std::equal(kSignature.begin(), kSignature.end(), bytes.begin())) {
        return std::nullopt;
    }
    std::size_t at = kSignature.size();
    // A header cut short is the library's to refuse; it allocates nothing for it.
    while (bytes.size() - at >= kChunkHeader) {
        const std::uint32_t length = bigEndian32(&bytes[at]);
        const bool last = std::equal(&bytes[at + 4], &bytes[at + 8], "IEND");
        if (length > bytes.size() - at - kChunkHeader) {
            return fmt::format("a chunk of {} bytes in a file of {}", length, bytes.size());
        }
        if (last) {
            break;
        }
        // The checksum may be missing at the very end; the library reads zeros for it.
        at += std::min<std::size_t>(kChunkHeader + length + 4, bytes.size() - at);
    }
    return std::nullopt;
}

}  // namespace quenzo::engine

// JpegHuffmanCheck: refuses a JPEG whose Huffman tables claim more codes than a table holds, or
// whose scan uses a table the file has not defined.
//
// A table has room for 256 codes, but its header gives sixteen counts of up to 255 each, and the
// decoder library we link builds whatever the counts say: a file claiming more writes past the
// table. A scan that names a table never defined makes it decode with a table it never filled.
// (Both found by fuzzing the image decoder.) The codec asks this first, so such a file is
// refused before the library reads it. Every table of the file is checked, those between the
// scans of a progressive picture too. Bytes that are not a JPEG pass. Pure; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace quenzo::engine {

class JpegHuffmanCheck {
public:
    static constexpr int kMaxCodes = 256;

    // Why the bytes are refused ("a Huffman table of 300 codes", "a scan that uses the undefined
    // Huffman table AC 0"); nullopt when they pass.
    static std::optional<std::string> problem(std::span<const std::uint8_t> bytes);
};

}  // namespace quenzo::engine

// Utf8: reads the characters of a UTF-8 text one at a time, for Text and Font.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quenzo::engine {

// Decodes one UTF-8 character at `index` and moves past it; a broken byte reads as '?'.
inline uint32_t nextCodepoint(std::string_view text, std::size_t& index) {
    auto byte = static_cast<unsigned char>(text[index++]);
    if (byte < 0x80) {
        return byte;
    }
    int extra = byte >= 0xF0 ? 3 : byte >= 0xE0 ? 2 : byte >= 0xC0 ? 1 : -1;
    if (extra < 0) {
        return '?';
    }
    uint32_t codepoint = byte & (0x3Fu >> extra);
    for (int i = 0; i < extra; ++i) {
        if (index >= text.size() || (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80) {
            return '?';
        }
        codepoint = (codepoint << 6) | (static_cast<unsigned char>(text[index++]) & 0x3Fu);
    }
    return codepoint;
}

}  // namespace quenzo::engine

/*
 * Cuts the input first, then escapes it byte by byte, so the limit counts input bytes: 200 control
 * bytes can become 800 characters.
 */
#include "engine/core/OutsideText.h"

#include <fmt/format.h>

namespace quenzo::engine {

std::string OutsideText::escaped(std::string_view text, std::size_t limit) {
    const std::string_view shown = text.substr(0, limit);
    std::string out;
    out.reserve(shown.size() + 16);
    for (const char c : shown) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\0':
                out += "\\0";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                // The unsigned copy matters: where char is signed, UTF-8 bytes from 0x80 up would
                // be negative and pass for control characters, whereas here they go through
                // unchanged.
                if (byte < 0x20 || byte == 0x7f) {
                    out += fmt::format("\\x{:02x}", byte);
                } else {
                    out += c;
                }
        }
    }
    if (shown.size() < text.size()) {
        out += fmt::format("… ({} bytes)", text.size());
    }
    return out;
}

}  // namespace quenzo::engine

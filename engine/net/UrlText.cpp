/*
 * Percent-encodes text byte by byte, so a UTF-8 character of several bytes becomes several
 * escapes; the two public methods differ only in which bytes they let through.
 */
#include "engine/net/UrlText.h"

#include <cstring>

namespace quenzo::engine {

namespace {

void appendEscaped(std::string& out, unsigned char byte) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    // The high four bits come first: '/' is 0x2F and gives "%2F".
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0F];
}

bool isUnreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string UrlText::component(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (isUnreserved(byte)) {
            out += c;
        } else {
            appendEscaped(out, byte);
        }
    }
    return out;
}

std::string UrlText::address(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // '%' passes unchanged, so an escape already present, such as "%20", is not encoded twice.
        // A zero byte is caught by the first test, before strchr could match its terminator.
        if (byte <= 0x20 || byte >= 0x7F || std::strchr("\"<>\\^`{|}", c) != nullptr) {
            appendEscaped(out, byte);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace quenzo::engine

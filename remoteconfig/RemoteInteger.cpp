/*
 * Trims blanks, drops a leading plus, and accepts the rest only if std::from_chars consumes all of
 * it.
 */
#include "remoteconfig/RemoteInteger.h"

#include <charconv>

namespace quenzo {

std::optional<int32_t> RemoteInteger::parse(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r\n\f\v";
    std::string_view digits = text;
    std::size_t first = digits.find_first_not_of(kBlanks);
    digits = first == std::string_view::npos ? std::string_view() : digits.substr(first);
    // For blank text find_last_not_of returns npos, and npos + 1 wraps to 0, leaving an empty
    // view.
    digits = digits.substr(0, digits.find_last_not_of(kBlanks) + 1);
    if (!digits.empty() && digits.front() == '+') {
        // std::from_chars rejects a plus, so it is removed here; without the check that follows,
        // "+-3" would then read as -3.
        digits.remove_prefix(1);
        if (!digits.empty() && digits.front() == '-') {
            digits = {};
        }
    }
    int32_t value = 0;
    const char* end = digits.data() + digits.size();
    auto [position, error] = std::from_chars(digits.data(), end, value);
    if (digits.empty() || error != std::errc() || position != end) {
        return std::nullopt;
    }
    return value;
}

}  // namespace quenzo

// RemoteInteger: reads a remote value the way the remote values are written, a decimal integer.
//
// Blanks around it and a leading sign are allowed ("+3", " 5 "); anything else (an empty text,
// "1.5", "yes", a number past 32 bits) is not, and gives no value.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace quenzo {

class RemoteInteger {
public:
    static std::optional<int32_t> parse(std::string_view text);
};

}  // namespace quenzo

// PerAdFormat: one value for each ad format, looked up by the format (the per-format settings
// and the ad network's tables). A new format in kAdFormats gets its slot in every table.
#pragma once

#include "platform/Ad.h"

#include <array>
#include <cstddef>

namespace quenzo {

template <typename Value>
class PerAdFormat {
public:
    PerAdFormat() = default;
    // Every format's value made by `make(format)`.
    template <typename Make>
    static PerAdFormat from(Make make) {
        PerAdFormat table;
        for (const AdFormat format : kAdFormats) {
            table[format] = make(format);
        }
        return table;
    }

    Value& operator[](AdFormat format) { return values_[static_cast<std::size_t>(format)]; }
    const Value& operator[](AdFormat format) const {
        return values_[static_cast<std::size_t>(format)];
    }

    bool operator==(const PerAdFormat&) const = default;

private:
    std::array<Value, kAdFormats.size()> values_{};
};

}  // namespace quenzo

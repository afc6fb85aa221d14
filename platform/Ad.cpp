#include "platform/Ad.h"

#include <fmt/format.h>

#include <algorithm>

namespace quenzo {

namespace {

constexpr std::array<std::string_view, kAdFormats.size()> kNames{"interstitial", "app_open",
                                                                 "rewarded"};
// A format added without its name would be read and written in the settings under "".
static_assert(std::none_of(kNames.begin(), kNames.end(),
                           [](std::string_view name) { return name.empty(); }));

}  // namespace

std::string_view adFormatName(AdFormat format) {
    return kNames.at(static_cast<std::size_t>(format));
}

std::string AdError::responseInfo() const {
    return fmt::format("code {}: {}", code, message);
}

}  // namespace quenzo

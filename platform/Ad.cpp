#include "platform/Ad.h"

#include <fmt/format.h>

namespace quenzo {

std::string_view adFormatName(AdFormat format) {
    static constexpr std::array<std::string_view, kAdFormats.size()> kNames{"interstitial",
                                                                            "app_open", "rewarded"};
    return kNames.at(static_cast<std::size_t>(format));
}

std::string AdError::responseInfo() const {
    return fmt::format("code {}: {}", code, message);
}

}  // namespace quenzo

#include "platform/Ad.h"

#include <fmt/format.h>

namespace quenzo {

std::string_view adFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Interstitial:
            return "interstitial";
        case AdFormat::AppOpen:
            return "app_open";
        case AdFormat::Rewarded:
            return "rewarded";
    }
    return "interstitial";
}

std::string AdError::responseInfo() const {
    return fmt::format("code {}: {}", code, message);
}

}  // namespace quenzo

#include "platform/Ad.h"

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

}  // namespace quenzo

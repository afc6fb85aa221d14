// AdValue: what one paid event of the ad network is worth, as the network reports it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quenzo {

enum class AdPrecision { Unknown, Estimated, PublisherProvided, Precise };

// "Unknown", "Estimated", "PublisherProvided", "Precise".
std::string_view adPrecisionName(AdPrecision precision);

struct AdValue {
    int64_t micros = 0;        // the value in millionths of the currency unit
    std::string currencyCode;  // as delivered, possibly empty
    AdPrecision precision = AdPrecision::Unknown;
};

}  // namespace quenzo

// AdRevenueReporter: turns the ad network's paid events into analytics events.
//
// The launch interstitial, the resume app-open ad and the game-over interstitial call both
// routines, Log_Daily_Ads_Revenue first, from their paid-event handlers (in Release mode only).
// Every paid event sends one "paid_ad_impression_new" with its exact value, and adds to a running
// total kept in the preferences store under "AdsCache"; once the total passes one hundredth of
// a currency unit it is sent as "Daily_Ads_Revenue" and starts again from 0. Main thread only.
#pragma once

#include "platform/AdValue.h"

#include <string>

namespace quenzo::engine {
class World;
}

namespace quenzo {

class AdRevenueReporter {
public:
    // `world` gives the run's preferences store and analytics.
    static void Log_Daily_Ads_Revenue(engine::World& world, const AdValue& adValue);
    static void Log_Paid_Ads_Impression(engine::World& world, const AdValue& adValue,
                                        const std::string& adUnitId);
};

}  // namespace quenzo

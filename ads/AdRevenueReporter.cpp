/*
 * Turns one paid ad event into analytics events through two independent routines, which share the
 * conversion from micros and the file-local logEvent. One batches: it adds the amount to a total
 * in the preferences store and sends that total once it is large enough, so its state outlives the
 * call. The other keeps nothing and sends its event at once, with the details of the ad.
 */
#include "ads/AdRevenueReporter.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "platform/Analytics.h"
#include "platform/PreferenceStore.h"

namespace quenzo {

using engine::Log;

namespace {

void logEvent(engine::World& world, const std::string& name,
              const std::vector<AnalyticsParameter>& parameters) {
    world.services().get<Analytics>().logEvent(name, parameters);
}

}  // namespace

void AdRevenueReporter::Log_Daily_Ads_Revenue(engine::World& world, const AdValue& adValue) {
    PreferenceStore& store = world.services().get<PreferenceStore>();
    double amount = static_cast<double>(adValue.micros) / 1000000.0;
    // The running total is kept in single precision, and compared after rounding to it, so an
    // accumulated 0.01 exactly stays below the threshold.
    float total =
        static_cast<float>(amount + static_cast<double>(store.getFloat("AdsCache", 0.0f)));
    // Three events of 4000 micros give totals of about 0.004, 0.008 and 0.012: the first two only
    // store the total, the third sends it whole and stores 0.
    if (static_cast<double>(total) >= 0.01) {
        logEvent(world, "Daily_Ads_Revenue",
                 {{"value", static_cast<double>(total)}, {"currency", adValue.currencyCode}});
        store.setFloat("AdsCache", 0.0f);
        Log::info("ads_revenue_launchad");
    } else {
        store.setFloat("AdsCache", total);
    }
    store.flush();
}

void AdRevenueReporter::Log_Paid_Ads_Impression(engine::World& world, const AdValue& adValue,
                                                const std::string& adUnitId) {
    double value = static_cast<double>(adValue.micros) / 1000000.0;
    Log::info("_ads_impression_launchad{}", value);
    logEvent(world, "paid_ad_impression_new",
             {{"value", value},
              {"currency", adValue.currencyCode},
              {"precision", std::string(adPrecisionName(adValue.precision))},
              {"adunitid", adUnitId},
              {"network", std::string("Admob")}});
}

}  // namespace quenzo

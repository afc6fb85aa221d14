#include "ads/AdRevenueReporter.h"

#include "engine/core/Log.h"
#include "platform/Platform.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

namespace quenzo {

using engine::Log;

namespace {

void logEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) {
    Platform* platform = Platform::current();
    Analytics* analytics = platform ? platform->analytics() : nullptr;
    if (analytics == nullptr) {
        Log::warning("[ads] no analytics service in this run; \"{}\" not sent", name);
        return;
    }
    analytics->logEvent(name, parameters);
}

}  // namespace

void AdRevenueReporter::Log_Daily_Ads_Revenue(const AdValue& adValue) {
    PreferenceStore& store = Preferences::store();
    double amount = static_cast<double>(adValue.micros) / 1000000.0;
    // The running total is kept in single precision, and compared after rounding to it, so an
    // accumulated 0.01 exactly stays below the threshold.
    float total =
        static_cast<float>(amount + static_cast<double>(store.getFloat("AdsCache", 0.0f)));
    if (static_cast<double>(total) >= 0.01) {
        logEvent("Daily_Ads_Revenue",
                 {{"value", static_cast<double>(total)}, {"currency", adValue.currencyCode}});
        store.setFloat("AdsCache", 0.0f);
        Log::info("ads_revenue_launchad");
    } else {
        store.setFloat("AdsCache", total);
    }
    store.flush();
}

void AdRevenueReporter::Log_Paid_Ads_Impression(const AdValue& adValue,
                                                const std::string& adUnitId) {
    double value = static_cast<double>(adValue.micros) / 1000000.0;
    Log::info("_ads_impression_launchad{}", value);
    logEvent("paid_ad_impression_new",
             {{"value", value},
              {"currency", adValue.currencyCode},
              {"precision", std::string(adPrecisionName(adValue.precision))},
              {"adunitid", adUnitId},
              {"network", std::string("Admob")}});
}

}  // namespace quenzo

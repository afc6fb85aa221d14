/*
 * Feeds paid ad events to the revenue reporter and checks what reaches analytics and what stays in
 * the preference store. The fixture registers an analytics service that copies each event into a
 * list, and a helper passes one amount to both reporter calls. Amounts are in micros, so 10000 is
 * 0.01 of the currency. A sum too small to send waits under "AdsCache"; once it passes the limit
 * it is sent and the key goes back to zero.
 */
#include "ads/AdRevenueReporter.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "platform/Analytics.h"
#include "platform/PreferenceStore.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

struct RecordedEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    // A missing parameter fails the test but still returns 0.0, so the caller runs on; a parameter
    // that holds text instead of a double makes std::get throw.
    double number(const std::string& parameter) const {
        for (const auto& entry : parameters) {
            if (entry.name == parameter) {
                return std::get<double>(entry.value);
            }
        }
        ADD_FAILURE() << "no parameter " << parameter;
        return 0.0;
    }
};

class RecordingAnalytics : public Analytics {
public:
    explicit RecordingAnalytics(std::vector<RecordedEvent>& events) : events_(events) {}
    void logEvent(const std::string& name,
                  const std::vector<AnalyticsParameter>& parameters) override {
        events_.push_back({name, parameters});
    }

private:
    std::vector<RecordedEvent>& events_;
};

class AdRevenueReporterTest : public ::testing::Test {
protected:
    AdRevenueReporterTest() {
        engine.services().provide<Analytics>(std::make_unique<RecordingAnalytics>(events));
    }

    // The daily call comes first, and the last test relies on that order.
    void pay(int64_t micros, const std::string& currency = "USD") {
        AdValue value{micros, currency, AdPrecision::Precise};
        AdRevenueReporter::Log_Daily_Ads_Revenue(engine, value);
        AdRevenueReporter::Log_Paid_Ads_Impression(engine, value, "unit-7");
    }

    std::vector<RecordedEvent> named(const std::string& name) const {
        std::vector<RecordedEvent> found;
        for (const auto& event : events) {
            if (event.name == name) {
                found.push_back(event);
            }
        }
        return found;
    }

    // Declared before the engine so that it is destroyed after it: the recorder held by the
    // engine's services keeps a reference to this list.
    std::vector<RecordedEvent> events;
    engine::Engine engine;
    test::TestServices services{engine};
    PreferenceStore& store = services.memoryPreferences();
};

TEST_F(AdRevenueReporterTest, TenThousandMicrosOnlyAccumulate) {
    pay(10000);
    EXPECT_TRUE(named("Daily_Ads_Revenue").empty());
    // The float nearest to 0.01 lies just below it, so exactly 10000 micros does not pass the
    // limit.
    EXPECT_FLOAT_EQ(store.getFloat("AdsCache"), 0.0099999998f);
}

TEST_F(AdRevenueReporterTest, TenThousandAndOneMicrosSendTheDailyRevenueAndResetTheCache) {
    pay(10001, "EUR");
    auto daily = named("Daily_Ads_Revenue");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_NEAR(daily[0].number("value"), 0.010001, 1e-9);
    EXPECT_EQ(std::get<std::string>(daily[0].parameters[1].value), "EUR");
    // The fallback of -1 tells a stored zero from a key that is missing.
    EXPECT_EQ(store.getFloat("AdsCache", -1.0f), 0.0f);
}

TEST_F(AdRevenueReporterTest, ThreeEventsOfFiveThousandMicrosSendOnTheThird) {
    pay(5000);
    pay(5000);
    EXPECT_TRUE(named("Daily_Ads_Revenue").empty()) << "0.005 + 0.005 rounds to just below 0.01";
    pay(5000);
    auto daily = named("Daily_Ads_Revenue");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_NEAR(daily[0].number("value"), 0.015, 1e-6);
    EXPECT_EQ(store.getFloat("AdsCache", -1.0f), 0.0f);
}

// 0.008 + 0.003 = 0.011 passes the limit. The cache is a bare number without a currency, so the
// event carries that of the payment that tipped it over.
TEST_F(AdRevenueReporterTest, ACacheLeftFromAnEarlierRunAddsToTheNewEvent) {
    store.setFloat("AdsCache", 0.008f);
    pay(3000, "GBP");
    auto daily = named("Daily_Ads_Revenue");
    ASSERT_EQ(daily.size(), 1u);
    EXPECT_NEAR(daily[0].number("value"), 0.011, 1e-6);
    EXPECT_EQ(std::get<std::string>(daily[0].parameters[1].value), "GBP");
}

TEST_F(AdRevenueReporterTest, EveryPaidEventSendsOneImpressionWithItsFiveParametersInOrder) {
    pay(10000);
    pay(10001);
    pay(1);
    auto impressions = named("paid_ad_impression_new");
    ASSERT_EQ(impressions.size(), 3u);
    // The second impression belongs to the 10001 payment. Its value is a double and the other four
    // are texts, so the loop below starts at 1.
    const auto& parameters = impressions[1].parameters;
    ASSERT_EQ(parameters.size(), 5u);
    EXPECT_EQ(parameters[0].name, "value");
    EXPECT_DOUBLE_EQ(std::get<double>(parameters[0].value), 0.010001);
    std::vector<std::pair<std::string, std::string>> texts;
    for (std::size_t i = 1; i < parameters.size(); ++i) {
        texts.emplace_back(parameters[i].name, std::get<std::string>(parameters[i].value));
    }
    EXPECT_EQ(texts, (std::vector<std::pair<std::string, std::string>>{{"currency", "USD"},
                                                                       {"precision", "Precise"},
                                                                       {"adunitid", "unit-7"},
                                                                       {"network", "Admob"}}));
}

TEST_F(AdRevenueReporterTest, TheDailyEventComesBeforeTheImpressionOfTheSamePaidEvent) {
    pay(20000);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "Daily_Ads_Revenue");
    EXPECT_EQ(events[1].name, "paid_ad_impression_new");
}

}  // namespace
}  // namespace quenzo

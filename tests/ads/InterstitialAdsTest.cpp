// The game-over interstitial on a scripted ad network: one held ad, shown at each game over it is
// loaded for, replaced after it closes; nothing in the background; duplicate requests ignored; the
// test unit and no revenue in Testing mode; and the faults: a failed load, a failed show.
#include "ads/InterstitialAds.h"

#include "tests/ads/AdsInPlayFixture.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using engine::LogLevel;
using test::ScriptedAd;

// Every test has to call start() before it touches controller(). The run comes in as a second
// base, so sdk, host and log read as the test's own members.
class InterstitialAdsTest : public ::testing::Test, public test::AdsInPlayRun {
public:
    // Dereferences the static instance unchecked, so it is valid only once start() has brought the
    // controller up; the first test asserts that.
    InterstitialAds& controller() { return *InterstitialAds::instance.get(); }
    // Counts the requests made so far, not the ads held, so an ignored request shows up as an
    // unchanged number.
    std::size_t interstitialLoads() const { return sdk->loadsOf(AdFormat::Interstitial).size(); }
};

TEST_F(InterstitialAdsTest, StartsWithTheLaunchFlowsEndAndRequestsOneAdForTheReleaseUnit) {
    start();
    ASSERT_NE(InterstitialAds::instance.get(), nullptr);
    ASSERT_EQ(interstitialLoads(), 1u);
    // loadsOf gives positions in sdk->loads, hence the double indexing; the assertion above makes
    // sure position 0 exists.
    EXPECT_EQ(sdk->loads[sdk->loadsOf(AdFormat::Interstitial)[0]].unit, "unit-interstitial");
    EXPECT_EQ(controller().adRequestStatus, InterstitialAds::AdRequestStatus::AdRequesting);
    EXPECT_TRUE(log.contains(LogLevel::Info, "launch ad requesting..."));

    controller().RequestInterstitial();
    EXPECT_EQ(interstitialLoads(), 1u) << "a request during a load is ignored";
    controller().ShowInterstitialAd();
    EXPECT_EQ(interstitialLoads(), 1u) << "a game over before the load asks for nothing";
}

TEST_F(InterstitialAdsTest, TwoGameOversInARowShowTheFirstAdAndTheNextOnceItHasLoaded) {
    start();
    std::shared_ptr<ScriptedAd> first = sdk->fillLatest(AdFormat::Interstitial);
    EXPECT_TRUE(controller().IsAdLoaded());
    EXPECT_EQ(controller().adRequestStatus, InterstitialAds::AdRequestStatus::AdRequestCompleted);
    controller().RequestInterstitial();
    EXPECT_EQ(interstitialLoads(), 1u) << "a loaded ad is kept";

    controller().ShowInterstitialAd();
    EXPECT_TRUE(first->shown);
    // Taken as a baseline, so the check covers only the resume that the opening causes.
    const int resumes = host.resumeCount();
    first->open();
    EXPECT_EQ(host.resumeCount(), resumes + 1);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Handle Interstitial Opened event received"));
    first->close();
    EXPECT_TRUE(first->destroyed);
    ASSERT_EQ(interstitialLoads(), 2u) << "the close requests the next one";

    controller().ShowInterstitialAd();
    // The count stays at 2 because the load asked for by the close is still pending, and a show
    // does not start another.
    EXPECT_EQ(interstitialLoads(), 2u) << "not loaded yet: nothing shown, nothing asked";
    std::shared_ptr<ScriptedAd> second = sdk->fillLatest(AdFormat::Interstitial);
    controller().ShowInterstitialAd();
    EXPECT_TRUE(second->shown);
}

TEST_F(InterstitialAdsTest, AGameOverInTheBackgroundShowsNothingAndKeepsTheAd) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::Interstitial);
    sdk->setAppState(AppState::Background);
    controller().ShowInterstitialAd();
    EXPECT_FALSE(ad->shown);
    // The refused show must not use the ad up: the same object is shown below after the return,
    // without a new load.
    EXPECT_TRUE(controller().IsAdLoaded());
    sdk->setAppState(AppState::Foreground);
    controller().ShowInterstitialAd();
    EXPECT_TRUE(ad->shown);
}

TEST_F(InterstitialAdsTest, AfterAFailedLoadNoAdComesForTheRestOfTheRun) {
    start();
    sdk->fail(sdk->loadsOf(AdFormat::Interstitial)[0], {3, "No fill"});
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "HandleInterstitialFailedToLoad event received with message: "));
    EXPECT_TRUE(log.contains(LogLevel::Info, "No fill"));
    // Each game over is followed by a second of play, so a retry made at once or within that
    // second would lift the count above 1.
    for (int gameOver = 0; gameOver < 3; ++gameOver) {
        controller().ShowInterstitialAd();
        run(1.0);
    }
    EXPECT_EQ(interstitialLoads(), 1u);
}

TEST_F(InterstitialAdsTest, AFailedShowIsLoggedAndNothingElse) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::Interstitial);
    controller().ShowInterstitialAd();
    ad->failToShow({3, "Another ad is already showing."});
    EXPECT_TRUE(log.contains(LogLevel::Info, "Handle Interstitial failed to show event received"));
    EXPECT_EQ(interstitialLoads(), 1u);
    // A failed show is not handled like a close: the ad is not destroyed and no replacement is
    // requested.
    EXPECT_FALSE(ad->destroyed);
}

TEST(InterstitialAds, UsesTheTestUnitAndReportsNoRevenueInTestingAndReportsItInRelease) {
    for (const auto showType : {Settings::AdShowType::Release, Settings::AdShowType::Testing}) {
        const bool release = showType == Settings::AdShowType::Release;
        SCOPED_TRACE(release ? "Release" : "Testing");
        // A fresh run for each type keeps the events and the stored AdsCache amount of one pass
        // out of the next.
        test::AdsInPlayRun run;
        run.start(showType);
        const auto& load = run.sdk->loads[run.sdk->loadsOf(AdFormat::Interstitial)[0]];
        EXPECT_EQ(load.unit,
                  release ? "unit-interstitial" : run.sdk->testUnitId(AdFormat::Interstitial));
        std::shared_ptr<ScriptedAd> ad = run.sdk->fillLatest(AdFormat::Interstitial);
        InterstitialAds::instance->ShowInterstitialAd();
        ad->open();
        // 5000 micros are 5000 / 1,000,000 = 0.005 of the currency unit.
        ad->pay({.micros = 5000, .currencyCode = "USD", .precision = AdPrecision::Estimated});
        ad->close();
        if (!release) {
            EXPECT_TRUE(run.analytics->events.empty());
            continue;
        }
        // Below a hundredth: only the impression, and the amount kept for later.
        ASSERT_EQ(run.analytics->events.size(), 1u);
        EXPECT_EQ(run.analytics->events[0].name, "paid_ad_impression_new");
        // The unit is read by position, so reordering the event's parameters breaks this line;
        // std::get throws if the value there is not a string.
        EXPECT_EQ(std::get<std::string>(run.analytics->events[0].parameters[3].value),
                  "unit-interstitial");
        // The amount is stored as a float, so it is compared with a tolerance.
        EXPECT_NEAR(run.store.getFloat("AdsCache"), 0.005f, 1e-6f);
    }
}

}  // namespace
}  // namespace quenzo

// The app-open ad on resume on a scripted ad network: the home key and the return, returns from
// another full-screen ad, the remote switch, the pause of time and sound while the focus is away,
// and the faults: loads that fail, an ad that will not present, a player who leaves again under
// the cover.
#include "ads/AppOpenAds.h"

#include "tests/ads/AdsInPlayFixture.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using engine::LogLevel;
using test::ScriptedAd;

// The scripted run is a base class, so tests use its members directly. Nothing starts in the
// constructor, which leaves each test free to change stored values before it calls start.
class AppOpenAdsTest : public ::testing::Test, public test::AdsInPlayRun {};

TEST_F(AppOpenAdsTest, StartsWithTheLaunchFlowsEndAndPreloadsOneAdForTheReleaseUnit) {
    // The key is absent before the start, so the 1 read below was written during it: the resume ad
    // is on by default.
    EXPECT_FALSE(store.hasKey("AppResumeAppOpenAdStatusInRemoteConfig"));
    start();
    ASSERT_NE(AppOpenAds::instance.get(), nullptr);
    EXPECT_EQ(store.getInt("AppResumeAppOpenAdStatusInRemoteConfig"), 1);
    ASSERT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 1u);
    // loadsOf returns positions in sdk->loads, not the loads themselves, hence the double
    // indexing.
    const auto& load = sdk->loads[sdk->loadsOf(AdFormat::AppOpen)[0]];
    EXPECT_EQ(load.unit, "unit-app-open");
    EXPECT_EQ(load.orientation, AdOrientation::Portrait);
    EXPECT_EQ(AppOpenAds::instance->adRequestStatus, AppOpenAds::AdRequestStatus::AdRequested);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Requesting App Open ad."));
}

// The cover's second starts at the return. After 0.9 s the ad has not been asked for; 0.15 s
// later, at 1.05 s, it has. The cover then stays until the network reports the ad open, and
// closing the ad destroys it and requests the next.
TEST_F(AppOpenAdsTest, HomeAndReturnWithAnAdLoadedCoversOneSecondShowsItAndPreloadsTheNext) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    EXPECT_TRUE(log.contains(LogLevel::Info, "App open ad is loaded"));

    home();
    comeBack();
    EXPECT_TRUE(coverUp());
    EXPECT_FALSE(host.isHomeButtonPressed()) << "the flag is reset when the ad is taken up";
    run(0.9);
    EXPECT_TRUE(coverUp());
    EXPECT_FALSE(ad->shown) << "the cover stands one second of real time first";
    run(0.15);
    EXPECT_TRUE(ad->shown);

    const int resumes = host.resumeCount();
    ad->open();
    EXPECT_FALSE(coverUp()) << "the cover goes once the ad is up";
    EXPECT_EQ(host.resumeCount(), resumes + 1);
    ad->close();
    EXPECT_TRUE(ad->destroyed);
    EXPECT_EQ(AppOpenAds::instance->appOpenAd, nullptr);
    EXPECT_FALSE(coverUp());
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 2u) << "the next ad is requested at once";
}

TEST_F(AppOpenAdsTest, AReturnFromAnotherFullScreenAdShowsNothing) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    // An interstitial or a rewarded video takes the focus while it is up; the host saw no home.
    focusAwayAndBack();
    // Longer than the cover's one second, so an ad that was merely delayed would show up here too.
    run(1.5);
    EXPECT_FALSE(coverUp());
    EXPECT_FALSE(ad->shown);
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 1u);
    EXPECT_EQ(AppOpenAds::instance->appOpenAd, ad) << "the ad stays for a home-key return";
}

// The home flag is cleared only when an ad is taken up. The first return finds none, so it just
// loads again and leaves the flag set; the second return needs no new home key and shows the ad
// that has arrived meanwhile.
TEST_F(AppOpenAdsTest, HomeWithoutAnAdLoadsOnReturnAndTheKeptFlagShowsItAtTheNextReturn) {
    start();
    sdk->fail(sdk->loadsOf(AdFormat::AppOpen)[0], {3, "No fill"});
    EXPECT_TRUE(log.contains(LogLevel::Info, "Failed to load the ad. (reason: No fill)"));
    EXPECT_EQ(AppOpenAds::instance->adRequestStatus,
              AppOpenAds::AdRequestStatus::AdRequestCompleted);

    home();
    comeBack();
    EXPECT_FALSE(coverUp());
    ASSERT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 2u) << "the return retries the load";
    EXPECT_TRUE(host.isHomeButtonPressed()) << "the flag stays set for the next return";
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);

    focusAwayAndBack();
    EXPECT_TRUE(coverUp());
    run(1.05);
    EXPECT_TRUE(ad->shown);
}

// The load made at the start is never answered here, so its request is still open at both returns
// and neither may add another.
TEST_F(AppOpenAdsTest, AReturnWhileALoadIsInFlightAsksForNoSecondOne) {
    start();
    home();
    comeBack();
    focusAwayAndBack();
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 1u);
}

// A 0 stored before the start is kept, as the default of 1 is written only when the key is absent.
// The switch governs the ad alone: the pause of time and sound on losing the focus works without
// it.
TEST_F(AppOpenAdsTest, SwitchedOffItNeverLoadsNorCoversYetFocusStillPausesAndResumes) {
    store.setInt("AppResumeAppOpenAdStatusInRemoteConfig", 0);
    start();
    EXPECT_TRUE(sdk->loadsOf(AdFormat::AppOpen).empty());
    home();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(audio->paused);
    comeBack();
    run(1.5);
    EXPECT_TRUE(sdk->loadsOf(AdFormat::AppOpen).empty());
    EXPECT_FALSE(coverUp());
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(audio->paused);
}

// The switch is read again at each return, so changing it takes effect without a restart.
// Switching off does not destroy the held ad, and the same ad is shown once the switch is back on.
TEST_F(AppOpenAdsTest, ASwitchTurnedOffWhileAnAdIsHeldShowsNothingAndKeepsTheAdForLater) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    store.setInt("AppResumeAppOpenAdStatusInRemoteConfig", 0);
    home();
    comeBack();
    run(1.5);
    EXPECT_FALSE(coverUp());
    EXPECT_FALSE(ad->shown);
    EXPECT_FALSE(ad->destroyed);

    store.setInt("AppResumeAppOpenAdStatusInRemoteConfig", 1);
    home();
    comeBack();
    run(1.05);
    EXPECT_TRUE(ad->shown);
}

// The speed goes from 0.5 to 0 and then to 1: the earlier value is not remembered, so a
// slow-motion effect set before the focus was lost does not survive it.
TEST_F(AppOpenAdsTest, TimeAndSoundStopWhileTheFocusIsAwayAndComeBackToFullSpeed) {
    start();
    engine.time().setTimeScale(0.5f);
    engine.sendFocus(false);
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(audio->paused);
    run(0.5);
    EXPECT_EQ(timeScale(), 0.0f);
    engine.sendFocus(true);
    EXPECT_EQ(timeScale(), 1.0f) << "a return always restores 1, whatever was set before";
    EXPECT_FALSE(audio->paused);
}

// Launch mode 1 replaces the fixture's 0, so the launch flow waits for its interstitial and the
// resume-ad controller does not exist yet. Failing that load ends the flow, and the short run
// after it gives the controller time to start. The focus checks are then repeated to show that the
// pause still works after the handover.
TEST_F(AppOpenAdsTest, BeforeItExistsTheLaunchControllerHoldsThePause) {
    store.setInt("LaunchAdStatusInRemoteConfig", 1);
    startMenu();
    ASSERT_EQ(AppOpenAds::instance.get(), nullptr) << "the launch flow is still waiting";
    engine.sendFocus(false);
    EXPECT_TRUE(audio->paused);
    EXPECT_EQ(timeScale(), 0.0f);
    engine.sendFocus(true);
    EXPECT_FALSE(audio->paused);
    EXPECT_EQ(timeScale(), 1.0f);

    // The controller's own start and the consent gate's each asked; the later one counts.
    sdk->fail(sdk->loadsOf(AdFormat::Interstitial).back(), {3, "No fill"});
    run(0.1);
    ASSERT_NE(AppOpenAds::instance.get(), nullptr);
    engine.sendFocus(false);
    EXPECT_EQ(timeScale(), 0.0f) << "the resume-ad controller has taken the pause over";
    EXPECT_TRUE(audio->paused);
    engine.sendFocus(true);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(audio->paused);
}

TEST_F(AppOpenAdsTest, AnAdThatFailsToPresentTakesTheCoverDownAndIsReplaced) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    home();
    comeBack();
    run(1.05);
    // Shown means only that the ad was asked to present. The cover is still up because it waits
    // for the network's answer, either open or, as here, a failure, and both must take it down.
    ASSERT_TRUE(ad->shown);
    EXPECT_TRUE(coverUp());
    ad->failToShow({1, "The ad has already been shown."});
    EXPECT_FALSE(coverUp());
    EXPECT_TRUE(ad->destroyed);
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "App Open ad failed to present with error: The ad has already been "
                             "shown."));
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 2u);
}

// The player leaves half a second into the cover, and its second runs out while the app is in the
// background. The ad is then neither shown nor used up, and the cover is removed. The next return
// starts a full second again with the same ad.
TEST_F(AppOpenAdsTest, APlayerWhoLeavesAgainUnderTheCoverGetsNoAdAndNoCoverLeftBehind) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    home();
    comeBack();
    run(0.5);
    home();
    run(1.0);
    EXPECT_FALSE(ad->shown);
    EXPECT_FALSE(coverUp());
    comeBack();
    run(1.05);
    EXPECT_TRUE(ad->shown) << "the second home-key exit shows the kept ad on return";
}

// Leaving from the app-open ad itself clears the home flag, so no second cover follows when it
// closes. Under an interstitial the flag is kept instead and answered at the close. Time stays at
// 0 after the return because the ad is still up.
TEST_F(AppOpenAdsTest, APlayerWhoLeavesWhileTheAdIsUpComesBackToItAndToNoSecondCover) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    home();
    comeBack();
    run(1.05);
    ad->open();
    home();
    comeBack();
    run(1.5);
    EXPECT_FALSE(coverUp());
    EXPECT_FALSE(ad->destroyed);
    EXPECT_FALSE(host.isHomeButtonPressed()) << "this exit was answered by the ad it left";
    EXPECT_EQ(log.count(LogLevel::Info, "ShowAppOpenAdWithLoading"), 1);
    EXPECT_EQ(timeScale(), 0.0f) << "the return waits for the ad to close";
    ad->close();
    engine.sendFocus(true);  // the ad's own screen gives the focus back as it closes
    engine.frame(kFrame);
    EXPECT_TRUE(ad->destroyed);
    EXPECT_EQ(sdk->loadsOf(AdFormat::AppOpen).size(), 2u);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(coverUp());
}

// The second exit lasts a single frame, so the first cover's second has not run out when the
// player is back. The log count proves that the second return did not start another show sequence.
TEST_F(AppOpenAdsTest, TwoReturnsWithinTheCoversSecondShowTheAdOnce) {
    start();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::AppOpen);
    home();
    comeBack();
    run(0.3);
    home();
    comeBack();
    run(1.05);
    EXPECT_TRUE(ad->shown);
    EXPECT_EQ(log.count(LogLevel::Info, "ShowAppOpenAdWithLoading"), 1);
}

// Each pass builds its own run because the show type has to be set before the menu starts. Testing
// loads the network's test unit and must report no revenue.
TEST(AppOpenAds, ReportsRevenueForItsUnitOnlyInRelease) {
    for (const auto showType : {Settings::AdShowType::Release, Settings::AdShowType::Testing}) {
        SCOPED_TRACE(showType == Settings::AdShowType::Release ? "Release" : "Testing");
        test::AdsInPlayRun run;
        run.start(showType);
        const bool release = showType == Settings::AdShowType::Release;
        const auto& load = run.sdk->loads[run.sdk->loadsOf(AdFormat::AppOpen)[0]];
        EXPECT_EQ(load.unit, release ? "unit-app-open" : run.sdk->testUnitId(AdFormat::AppOpen));
        std::shared_ptr<ScriptedAd> ad = run.sdk->fillLatest(AdFormat::AppOpen);
        run.home();
        run.comeBack();
        run.run(1.05);
        ad->open();
        // 20000 micros is 0.02, above the daily limit of 0.01, so one payment yields both the
        // daily event and the impression.
        ad->pay({.micros = 20000, .currencyCode = "EUR", .precision = AdPrecision::Precise});
        ad->close();
        if (!release) {
            EXPECT_TRUE(run.analytics->events.empty());
            continue;
        }
        ASSERT_EQ(run.analytics->events.size(), 2u);
        EXPECT_EQ(run.analytics->events[0].name, "Daily_Ads_Revenue");
        EXPECT_EQ(run.analytics->events[1].name, "paid_ad_impression_new");
        // Position 3 follows value, currency and precision in the impression's fixed parameter
        // order.
        const auto& unit = run.analytics->events[1].parameters[3];
        EXPECT_EQ(unit.name, "adunitid");
        EXPECT_EQ(std::get<std::string>(unit.value), "unit-app-open");
    }
}

}  // namespace
}  // namespace quenzo

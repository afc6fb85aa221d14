// The launch ad controller on a scripted ad network: the launch flow's decisions, its countdown,
// the background and foreground notices, the connectivity probe and the revenue of a paid ad.
#include "ads/LaunchAds.h"

#include "engine/core/SceneObject.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/runtime/Engine.h"
#include "tests/frontend/MenuFixture.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace quenzo {
namespace {

using engine::LogLevel;
using engine::SceneObject;
using test::ScriptedAd;

// Builds the controller by itself on a bare scene, so one launch flow runs and the test answers
// its request by hand. Tests that need the whole menu call startMenu() instead.
class LaunchRun : public test::MenuRun {
public:
    // The controller as the menu holds it, with consent given, so its own start runs the flow.
    LaunchAds& start(int mode, int timeout) {
        // The switches are stored before the frame at the end of this method, in which the
        // controller starts and reads them.
        store.setInt("PrivacyPolicy", 1);
        store.setInt("LaunchAdStatusInRemoteConfig", mode);
        store.setInt("LaunchAdTimeoutInRemoteConfig", timeout);
        // A test that needs its own HTTP client starts the services first; they must not be
        // started a second time here.
        if (!servicesStarted) {
            startServices();
        }
        {
            // The controller's fields are all filled in while this scope is open, and the first
            // frame comes after it closes, so the flow never starts on a half-wired controller.
            engine::Engine::BuildScope scope(engine);
            SceneObject& root = engine.createObject("LaunchAds");
            auto& launch = root.addComponent<LaunchAds>();
            launch.AndroidInterstitialAdUnitId = "unit-interstitial";
            launch.AndroidAppOpenAdUnitId = "unit-app-open";
            launch.adShowType = showType;
            SceneObject& canvas = engine.createObject("LoadingCanvas", &root);
            // The cover and both ad objects begin switched off, so shown() reports only what the
            // flow itself has switched on.
            canvas.setActive(false);
            launch.LoadingCanvas = canvas;
            SceneObject& interstitials = engine.createObject("interstitialAds", &root);
            interstitials.setActive(false);
            SceneObject& appOpen = engine.createObject("AppOpen", &root);
            appOpen.setActive(false);
            launch.interstitialAds = interstitials;
            launch.AppOpen = appOpen;
            controller = &launch;
        }
        // On return the flow has begun: its request is made, or with a time-out of 0 or a mode
        // without an ad it has already ended.
        engine.frame(kFrame);
        return *controller;
    }

    // All three are needed: the cover also goes 1.5 s after an interstitial opens, while the flow
    // waits for the ad to close.
    bool flowEnded() const {
        return !shown("LoadingCanvas") && shown("interstitialAds") && shown("AppOpen");
    }
    // Counts each time the end is logged. An ad that arrives after the time-out ends the flow
    // again, which makes this 2 while flowEnded() looks no different.
    int flowEnds() const { return log.count(LogLevel::Info, "Hiding Loading Canvas"); }

    // Copied into the controller by start(), so a change after that has no effect.
    LaunchAds::AdShowType showType = LaunchAds::AdShowType::Release;
    // Null until start() has run; it points at the component in the scene and does not own it.
    LaunchAds* controller = nullptr;
};

class LaunchAdsTest : public ::testing::Test, public LaunchRun {};

TEST(LaunchAds, OnCreationWritesTheFirstRunDefaultsOnlyForAbsentKeysAndStartsTheHost) {
    test::MenuRun run;
    PreferenceStore& store = run.store;
    // One key is set beforehand to show that it survives: the 8 stays, while the two absent keys
    // receive 1 and 15.
    store.setInt("LaunchAdTimeoutInRemoteConfig", 8);
    run.startMenu();
    EXPECT_EQ(store.getInt("LaunchAdStatusInRemoteConfig"), 1);
    EXPECT_EQ(store.getInt("LaunchAdTimeoutInRemoteConfig"), 8);
    EXPECT_EQ(store.getInt("PrivacyPolicy"), 15);
    EXPECT_TRUE(run.host.isListening());
    EXPECT_EQ(run.sdk->initializations, 1);
}

TEST(LaunchAds, ModesWithoutALaunchAdEndTheFlowAtOnceWithoutARequest) {
    // -1 stands for a stored value outside the known modes; it is treated like the modes without
    // an ad.
    for (int mode : {0, 3, -1}) {
        SCOPED_TRACE(mode);
        LaunchRun other;
        other.start(mode, 15);
        EXPECT_TRUE(other.sdk->loads.empty());
        EXPECT_TRUE(other.flowEnded());
        EXPECT_EQ(other.flowEnds(), 1);
    }
}

TEST_F(LaunchAdsTest, WithoutConnectivityTheFlowEndsWithoutARequest) {
    // Set before start(), because connectivity is looked at in the first frame.
    system.setNetworkOverride(false);
    start(1, 15);
    EXPECT_TRUE(sdk->loads.empty());
    EXPECT_TRUE(log.contains(LogLevel::Info, "Internet Not Available"));
    EXPECT_TRUE(flowEnded());
}

TEST_F(LaunchAdsTest, AnInterstitialShowsWhenItArrivesAndTheCoverGoes1point5SecondsAfterItOpened) {
    start(1, 15);
    ASSERT_EQ(sdk->loads.size(), 1u);
    EXPECT_EQ(sdk->loads[0].format, AdFormat::Interstitial);
    EXPECT_EQ(sdk->loads[0].unit, "unit-interstitial");
    EXPECT_TRUE(shown("LoadingCanvas"));
    EXPECT_FALSE(shown("interstitialAds"));

    // Two seconds are well inside the 15 s countdown, so the ad still arrives in time and is shown
    // as part of its arrival.
    run(2.0);
    std::shared_ptr<ScriptedAd> ad = sdk->fill(0);
    EXPECT_TRUE(ad->shown);
    ad->open();
    EXPECT_EQ(host.resumeCount(), 1);
    // 1.4 s after the opening the cover is still up; the next 0.2 s make it 1.6 s, past the 1.5 s
    // mark.
    run(1.4);
    EXPECT_TRUE(shown("LoadingCanvas"));
    run(0.2);
    EXPECT_FALSE(shown("LoadingCanvas"));
    EXPECT_FALSE(shown("interstitialAds")) << "the flow ends when the ad closes";

    ad->close();
    EXPECT_TRUE(flowEnded());
    EXPECT_TRUE(ad->destroyed);
    // The countdown was stopped when the ad arrived: it never ends the flow a second time.
    run(15.0);
    EXPECT_EQ(flowEnds(), 1);
}

TEST_F(LaunchAdsTest, ALoadFailureEndsTheFlow) {
    start(1, 15);
    sdk->fail(0, {3, "No fill"});
    EXPECT_TRUE(flowEnded());
    EXPECT_TRUE(log.contains(LogLevel::Info, "No fill"));
}

TEST_F(LaunchAdsTest, TimeOutZeroInModeOneDestroysTheInterstitialJustRequested) {
    start(1, 0);
    // The request goes out even though the time-out is 0; the flow then ends in the same frame
    // with the answer still to come.
    ASSERT_EQ(sdk->loads.size(), 1u);
    EXPECT_TRUE(flowEnded());
    run(1.0);
    std::shared_ptr<ScriptedAd> ad = sdk->fill(0);
    EXPECT_FALSE(ad->shown);
    EXPECT_TRUE(ad->destroyed);
    // The first end came from the countdown, the second from the late ad's arrival.
    EXPECT_EQ(flowEnds(), 2);
}

TEST_F(LaunchAdsTest, TimeOutZeroInModeTwoHoldsTheLateAppOpenAdWithoutShowingIt) {
    LaunchAds& launch = start(2, 0);
    ASSERT_EQ(sdk->loads.size(), 1u);
    EXPECT_EQ(sdk->loads[0].format, AdFormat::AppOpen);
    EXPECT_EQ(sdk->loads[0].unit, "unit-app-open");
    EXPECT_EQ(sdk->loads[0].orientation, AdOrientation::Portrait);
    EXPECT_TRUE(flowEnded());
    std::shared_ptr<ScriptedAd> ad = sdk->fill(0);
    // Unlike the interstitial of mode 1, the late app-open ad is not destroyed: the controller
    // keeps it in appOpenAd.
    EXPECT_EQ(launch.appOpenAd, ad);
    EXPECT_FALSE(ad->shown);
    EXPECT_EQ(flowEnds(), 2);
}

TEST_F(LaunchAdsTest,
       TimeOutThreeEndsAfterThreeRealSecondsAndAnAppOpenAdArrivingAfterFiveIsNotShown) {
    start(2, 3);
    // Real seconds: a paused game does not hold the countdown up.
    engine.time().setTimeScale(0.0f);
    // The checks fall at 2.9 s and 3.1 s, on either side of the 3 s time-out, and the ad is filled
    // at 5.0 s.
    run(2.9);
    EXPECT_TRUE(shown("LoadingCanvas"));
    run(0.2);
    EXPECT_TRUE(flowEnded());
    EXPECT_EQ(flowEnds(), 1);
    run(1.9);
    std::shared_ptr<ScriptedAd> ad = sdk->fill(0);
    EXPECT_FALSE(ad->shown);
    EXPECT_EQ(flowEnds(), 2);
}

TEST(LaunchAds, AnAdThatLoadsWhileInTheBackgroundShowsOnTheReturn) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        LaunchRun other;
        other.start(mode, 15);
        // The notice has to come before the fill, since the app state at the ad's arrival decides
        // whether it is shown or parked.
        other.sdk->setAppState(AppState::Background);
        EXPECT_EQ(other.controller->currentAppState, LaunchAds::CurrentAppState::Background);
        other.run(1.0);
        std::shared_ptr<ScriptedAd> ad = other.sdk->fill(0);
        EXPECT_FALSE(ad->shown);
        EXPECT_TRUE(other.shown("LoadingCanvas"));
        // 1 s and 10 s make 11 s, still inside the 15 s countdown, so the parked ad and the cover
        // both stay.
        other.run(10.0);
        EXPECT_TRUE(other.shown("LoadingCanvas")) << "within the time-out it waits";

        other.sdk->setAppState(AppState::Foreground);
        // No frame is run in between: the foreground notice itself shows the parked ad.
        EXPECT_TRUE(ad->shown);
        EXPECT_TRUE(other.log.contains(LogLevel::Info, "App State is Foreground"));
        ad->open();
        ad->close();
        EXPECT_TRUE(other.flowEnded());
    }
}

TEST(LaunchAds, AnAdParkedWhileThePlayerStaysAwayPastTheTimeOutIsNeverShown) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        LaunchRun other;
        other.start(mode, 15);
        other.sdk->setAppState(AppState::Background);
        other.run(1.0);
        std::shared_ptr<ScriptedAd> ad = other.sdk->fill(0);
        // With the second before it this makes 16 s, past the 15 s time-out, so the countdown ends
        // the flow and destroys the parked ad.
        other.run(15.0);
        EXPECT_TRUE(other.flowEnded()) << "the countdown still bounds a parked ad";
        EXPECT_TRUE(ad->destroyed);
        // The return comes after the ad was destroyed, so there must be nothing left for the
        // notice to show.
        other.sdk->setAppState(AppState::Foreground);
        EXPECT_FALSE(ad->shown);
    }
}

TEST_F(LaunchAdsTest, AnAppOpenAdShowsAndItsDismissalEndsTheFlow) {
    LaunchAds& launch = start(2, 15);
    std::shared_ptr<ScriptedAd> ad = sdk->fill(0);
    EXPECT_TRUE(ad->shown);
    EXPECT_TRUE(launch.isShowingAppOpenAd);
    // One open() on the scripted ad reports both the opening and the impression, which is why two
    // log lines are expected.
    ad->open();
    EXPECT_TRUE(log.contains(LogLevel::Info, "App Open ad opened."));
    EXPECT_TRUE(log.contains(LogLevel::Info, "App Open ad recorded an impression."));
    EXPECT_EQ(host.resumeCount(), 1);
    ad->pay({5000, "USD", AdPrecision::Precise});
    ad->close();
    EXPECT_TRUE(log.contains(LogLevel::Info, "App Open ad dismissed."));
    EXPECT_FALSE(launch.isShowingAppOpenAd);
    EXPECT_EQ(launch.appOpenAd, nullptr);
    // The controller has dropped its pointer by now; the test's own shared_ptr keeps the object
    // alive so that the flag can be read.
    EXPECT_TRUE(ad->destroyed);
    EXPECT_TRUE(flowEnded());
    EXPECT_TRUE(analytics->events.empty()) << "the launch app-open ad reports no revenue";
}

TEST(LaunchAds, APaidLaunchInterstitialReportsItsRevenueInReleaseAndNothingInTesting) {
    struct Case {
        LaunchAds::AdShowType type;
        const char* unit;
        std::vector<std::string> events;
    };
    // The 12000 micros paid below are 0.012, above a hundredth, so Release sends the daily revenue
    // and then the impression, in that order.
    for (const Case& c : {Case{LaunchAds::AdShowType::Release,
                               "unit-interstitial",
                               {"Daily_Ads_Revenue", "paid_ad_impression_new"}},
                          Case{LaunchAds::AdShowType::Testing, "test-interstitial", {}}}) {
        SCOPED_TRACE(c.unit);
        LaunchRun other;
        // Has to be set before start(), which hands the type to the controller.
        other.showType = c.type;
        other.start(1, 15);
        ASSERT_EQ(other.sdk->loads.size(), 1u);
        EXPECT_EQ(other.sdk->loads[0].unit, c.unit);
        std::shared_ptr<ScriptedAd> ad = other.sdk->fill(0);
        ad->open();
        ad->pay({12000, "EUR", AdPrecision::Precise});
        std::vector<std::string> names;
        for (const auto& event : other.analytics->events) {
            names.push_back(event.name);
        }
        EXPECT_EQ(names, c.events);
        // The Testing case has no events, so indexing into them would run past the end.
        if (!c.events.empty()) {
            const auto& impression = other.analytics->events[1].parameters;
            EXPECT_EQ(std::get<std::string>(impression[3].value), "unit-interstitial");
            EXPECT_DOUBLE_EQ(std::get<double>(impression[0].value), 0.012);
        }
    }
}

TEST(LaunchAds, WithoutReachabilityTheProbeDecides) {
    struct Case {
        const char* path;
        bool connected;
    };
    // The first path is served and counts as connected; the second answers with status 500, which
    // counts as no connection.
    for (const Case& c : {Case{"/generate_204", true}, Case{"/broken", false}}) {
        SCOPED_TRACE(c.path);
        test::StudioServer server({.files = {{"generate_204", ""}},
                                   .faults = {"/broken=500"},
                                   .transport = test::StudioTransport::PlainHttp});
        Settings settings;
        settings.allowLoopbackHttp = true;
        settings.connectivityProbeUrl = server.url(c.path);
        engine::HttpClientCurl http({.caFile = "", .allowLoopbackHttp = true});

        LaunchRun other;
        other.runSettings = settings;
        other.system.setNetworkOverride(false);
        // Without this pump the answer would not be delivered, as HTTP results are handed out from
        // the frame. It is declared after http and the run, so it is released before them.
        engine::Subscription pump = other.engine.addFramePump([&http] { http.pump(); });
        // Started here to pass in the HTTP client; start() then sees the services running and
        // leaves them alone.
        other.startServices(&http);
        other.start(1, 15);
        EXPECT_TRUE(other.sdk->loads.empty()) << "no answer yet";
        // Ends at whichever comes first, a request or the end of the flow, so both cases leave
        // early. The sleep gives the server real time to answer, and 600 rounds of at least 5 ms
        // bound the wait to some three seconds or more.
        for (int i = 0; i < 600 && !other.flowEnded() && other.sdk->loads.empty(); ++i) {
            other.engine.frame(LaunchRun::kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(other.sdk->loads.size(), c.connected ? 1u : 0u);
        EXPECT_EQ(other.log.contains(LogLevel::Info, "Internet Not Available"), !c.connected);
    }
}

TEST_F(LaunchAdsTest, TwoLaunchFlowsReplaceTheFirstRequestAndRunOneCountdown) {
    // With consent given, the controller's own start and the consent gate's both start a flow.
    store.setInt("PrivacyPolicy", 1);
    store.setInt("LaunchAdTimeoutInRemoteConfig", 3);
    startMenu();
    // One request for each of the two flows; the second replaces the first, so the ad filled for
    // request 0 is destroyed without being shown.
    ASSERT_EQ(sdk->loads.size(), 2u);
    std::shared_ptr<ScriptedAd> first = sdk->fill(0);
    EXPECT_TRUE(first->destroyed);
    EXPECT_FALSE(first->shown);
    EXPECT_TRUE(shown("LoadingCanvas"));

    // Just past the 3 s time-out. A countdown for each flow would have logged the end twice.
    run(3.2);
    EXPECT_EQ(flowEnds(), 1) << "one countdown";
    EXPECT_FALSE(shown("LoadingCanvas"));
    std::shared_ptr<ScriptedAd> second = sdk->fill(1);
    // The surviving request is answered after the time-out, so its ad stays unshown as well.
    EXPECT_FALSE(second->shown);
}

}  // namespace
}  // namespace quenzo

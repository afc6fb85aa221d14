// The launch ad's edge cases once more, on the simulated ad network of a headless run: loads
// that take their latency in virtual time, ads that close by themselves after their length, the
// Home key's background notice, and the paid event's revenue.
#include "ads/LaunchAds.h"

#include "engine/net/HttpClientCurl.h"
#include "platform/local/AdNetworkLocal.h"
#include "tests/frontend/MenuFixture.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace quenzo {
namespace {

using engine::LogLevel;
using nlohmann::json;

// Every format pays 12000 micros, which is 0.012 EUR per ad; the last test relies on that amount.
// The latency is the time from request to answer and the length is how long the ad stays open,
// both in virtual seconds.
Settings::AdNetworkFormat format(double latency, double length = 2.0) {
    Settings::AdNetworkFormat settings;
    settings.latencySeconds = latency;
    settings.lengthSeconds = length;
    settings.paidMicros = 12000;
    settings.currency = "EUR";
    return settings;
}

// An app-open format that is not given gets the default settings, so a test only spells out the
// format it times.
Settings::AdNetwork network(Settings::AdNetworkFormat interstitial,
                            Settings::AdNetworkFormat appOpen = {}) {
    Settings::AdNetwork formats;
    formats[AdFormat::Interstitial] = interstitial;
    formats[AdFormat::AppOpen] = appOpen;
    return formats;
}

// The menu on the simulated network, consent given, with the stored launch switches.
class NetworkRun : public test::MenuRun {
public:
    // The settings and stored switches have to be in place before the scene loads, because the
    // launch flow reads them as it starts. In these tests mode 1 asks for an interstitial, mode 2
    // for an app-open ad, and 0 and 3 for no launch ad.
    NetworkRun(int mode, int timeout, Settings::AdNetwork formats,
               Settings::AdShowType showType = Settings::AdShowType::Release,
               engine::HttpClient* http = nullptr, const Settings& base = Settings{}) {
        Settings settings = base;
        settings.adShowType = showType;
        settings.adUnits[AdFormat::Interstitial] = "unit-interstitial";
        settings.adUnits[AdFormat::AppOpen] = "unit-app-open";
        runSettings = settings;
        store.setInt("PrivacyPolicy", 1);
        store.setInt("LaunchAdStatusInRemoteConfig", mode);
        store.setInt("LaunchAdTimeoutInRemoteConfig", timeout);
        AdNetworkLocal::Config config;
        config.formats = formats;
        // A fixed seed keeps the simulated network the same from run to run.
        config.seed = 5;
        startServices(http, std::make_unique<AdNetworkLocal>(engine, config));
        load("FirstScene");
    }

    // The network's trace events of a format, in order.
    std::vector<std::string> events(const char* formatName) const {
        std::vector<std::string> found;
        for (const json& line : trace.lines("ad")) {
            if (line["format"] == formatName) {
                found.push_back(line["event"]);
            }
        }
        return found;
    }
    // The flow is over when the cover is gone and both ad objects of play are switched on. The
    // cover alone is not enough, since it already goes while a launch interstitial is still open.
    bool flowEnded() const {
        return !shown("LoadingCanvas") && shown("interstitialAds") && shown("AppOpen");
    }
    // Counts the log line rather than the state, so an end that is repeated for a late ad is seen
    // too, where flowEnded() would simply stay true.
    int flowEnds() const { return log.count(LogLevel::Info, "Hiding Loading Canvas"); }
};

using Events = std::vector<std::string>;

TEST(LaunchAdsOnTheAdNetwork, ALaunchInterstitialLoadsShowsClosesByItselfAndEndsTheFlow) {
    NetworkRun run(1, 15, network(format(0.5, 2.0)));
    // With a latency of 0.5 s the ad opens at about 0.5 s. The checks fall at 0.6 s, at 2.2 s,
    // after the cover goes at 2.0 s, and at 2.8 s, after the ad closes at 2.5 s.
    run.run(0.6);
    // The controller's own start and the consent gate's each ask; the first ad is let go.
    EXPECT_EQ(run.events("interstitial"), (Events{"load", "load", "loaded", "loaded", "shown",
                                                  "opened", "impression", "paid"}));
    EXPECT_TRUE(run.shown("LoadingCanvas"));
    run.run(1.6);
    EXPECT_FALSE(run.shown("LoadingCanvas")) << "1.5 s after it opened";
    EXPECT_FALSE(run.flowEnded());
    run.run(0.6);
    // The flow's end switches the game-over interstitial on, which asks for its first ad.
    const Events events = run.events("interstitial");
    // Guards the size() - 2 below, which would wrap around to a huge index on a shorter list.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[events.size() - 2], "closed");
    EXPECT_EQ(events.back(), "load");
    EXPECT_TRUE(run.flowEnded());
}

TEST(LaunchAdsOnTheAdNetwork, ModesWithoutALaunchAdAskOnlyForTheAdsOfPlay) {
    // For these modes a launch request would show up as a second "load" of its format.
    for (int mode : {0, 3}) {
        SCOPED_TRACE(mode);
        NetworkRun run(mode, 15, network({}));
        run.run(2.0);
        // Only the controllers of play that the flow's end switched on ask: one ad each.
        const Events interstitials = run.events("interstitial");
        EXPECT_EQ(std::count(interstitials.begin(), interstitials.end(), "load"), 1);
        const Events appOpens = run.events("app_open");
        EXPECT_EQ(std::count(appOpens.begin(), appOpens.end(), "load"), 1);
        EXPECT_TRUE(run.flowEnded());
    }
}

TEST(LaunchAdsOnTheAdNetwork, TimeOutZeroShowsNothingThatArrivesLater) {
    for (int mode : {1, 2}) {
        SCOPED_TRACE(mode);
        NetworkRun run(mode, 0, network(format(0.5), format(0.5)));
        // No time has been run since the constructor, so a time-out of 0 ends the flow during
        // start-up, before the 0.5 s load can answer.
        EXPECT_EQ(run.flowEnds(), 1) << "the one countdown ended at once";
        run.run(2.0);
        EXPECT_TRUE(run.flowEnded());
        const Events events = run.events(mode == 1 ? "interstitial" : "app_open");
        // The ad has to have arrived; otherwise the missing "shown" below would prove nothing.
        EXPECT_NE(std::find(events.begin(), events.end(), "loaded"), events.end());
        EXPECT_EQ(std::find(events.begin(), events.end(), "shown"), events.end());
        if (mode == 2) {
            EXPECT_NE(LaunchAds::instance->appOpenAd, nullptr) << "held, not shown";
        }
        EXPECT_EQ(run.flowEnds(), 2) << "and again for the late ad";
    }
}

TEST(LaunchAdsOnTheAdNetwork, TimeOutThreeEndsTheFlowBeforeAnAppOpenAdThatTakesFiveSeconds) {
    // The checks fall at 2.9 s and 3.1 s, on either side of the 3 s time-out, and at 6.1 s, when
    // the 5 s load has been answered.
    NetworkRun run(2, 3, network({}, format(5.0)));
    run.run(2.9);
    EXPECT_FALSE(run.flowEnded());
    run.run(0.2);
    EXPECT_TRUE(run.flowEnded());
    run.run(3.0);
    const Events events = run.events("app_open");
    EXPECT_NE(std::find(events.begin(), events.end(), "loaded"), events.end());
    EXPECT_EQ(std::find(events.begin(), events.end(), "shown"), events.end());
}

TEST(LaunchAdsOnTheAdNetwork, AnAdThatLoadsWhileInTheBackgroundShowsOnTheReturn) {
    NetworkRun run(1, 15, network(format(0.5, 2.0)));
    // Focus goes before the pause on the way out and comes back after it on the return.
    run.engine.sendFocus(false);
    run.engine.sendPause(true);
    run.run(2.0);
    Events events = run.events("interstitial");
    // "loaded" as the last event means the ad arrived 0.5 s into the absence and nothing was done
    // with it; the 15 s countdown is still far from its end.
    EXPECT_EQ(events.back(), "loaded");
    EXPECT_TRUE(run.log.contains(LogLevel::Info, "App State is Background"));
    EXPECT_TRUE(run.shown("LoadingCanvas"));

    run.engine.sendPause(false);
    run.engine.sendFocus(true);
    run.run(0.1);
    events = run.events("interstitial");
    EXPECT_NE(std::find(events.begin(), events.end(), "shown"), events.end());
    EXPECT_TRUE(run.log.contains(LogLevel::Info, "Ad Requested, Ad is Available For Show."));
    // Longer than the ad's 2 s, so it has closed by itself and ended the flow.
    run.run(2.5);
    EXPECT_TRUE(run.flowEnded());
}

TEST(LaunchAdsOnTheAdNetwork, WithoutReachabilityAProbeThatSucceedsLetsTheLaunchAdCome) {
    test::StudioServer server(
        {.files = {{"generate_204", ""}}, .transport = test::StudioTransport::PlainHttp});
    Settings settings;
    settings.allowLoopbackHttp = true;
    settings.connectivityProbeUrl = server.url("/generate_204");
    engine::HttpClientCurl http({.caFile = "", .allowLoopbackHttp = true});
    {
        NetworkRun run(1, 15, network(format(0.5)), Settings::AdShowType::Release, &http, settings);
        run.system.setNetworkOverride(false);
        // The pump holds a reference to http and is registered with the run's engine. It is
        // declared after both, so it is released before either of them goes.
        engine::Subscription pump = run.engine.addFramePump([&http] { http.pump(); });
        run.engine.frame(test::MenuRun::kFrame);
        // The probe is answered in real time while frames advance virtual time, so the loop sleeps
        // between frames to let the server reply. The 600 rounds bound the wait if no answer
        // comes.
        for (int i = 0; i < 600 && run.events("interstitial").size() < 2; ++i) {
            run.engine.frame(test::MenuRun::kFrame);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_GE(run.events("interstitial").size(), 2u);
        EXPECT_FALSE(run.log.contains(LogLevel::Info, "Internet Not Available"));
    }
}

TEST(LaunchAdsOnTheAdNetwork, APaidLaunchInterstitialReportsRevenueInReleaseAndNoneInTesting) {
    struct Case {
        Settings::AdShowType type;
        const char* unit;
        std::size_t events;
    };
    // 0.012 is above a hundredth, so Release reports the daily revenue as well as the impression:
    // two events. Testing reports none.
    for (const Case& c :
         {Case{Settings::AdShowType::Release, "unit-interstitial", 2},
          Case{Settings::AdShowType::Testing, "ca-app-pub-3940256099942544/1033173712", 0}}) {
        SCOPED_TRACE(c.unit);
        NetworkRun run(1, 15, network(format(0.5, 1.0)), c.type);
        // The ad opens at 0.5 s and closes at 1.5 s, so its paid event is in. An ad loaded
        // afterwards for a game over is not shown here and adds no revenue.
        run.run(2.0);
        const std::vector<json> loads = run.trace.lines("ad");
        // front() on an empty list is undefined, so the test stops here if nothing was traced.
        ASSERT_FALSE(loads.empty());
        EXPECT_EQ(loads.front()["unit"], c.unit);
        ASSERT_EQ(run.analytics->events.size(), c.events);
        if (c.events > 0) {
            EXPECT_EQ(run.analytics->events[0].name, "Daily_Ads_Revenue");
            EXPECT_EQ(run.analytics->events[1].name, "paid_ad_impression_new");
            EXPECT_DOUBLE_EQ(std::get<double>(run.analytics->events[1].parameters[0].value), 0.012);
        }
    }
}

}  // namespace
}  // namespace quenzo

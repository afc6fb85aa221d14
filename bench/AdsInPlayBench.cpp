// The ads of play on the simulated ad network, in the menu scene with the launch over: the
// game-over interstitial and the app-open ad after a home-key exit, each shown and closed 100
// times, must leave no growth in resident memory and no ad object alive (each is destroyed once
// it has closed); and with both controllers idle (an ad of each loaded, nothing on screen) a frame
// must allocate nothing.
#include "ads/AppOpenAds.h"
#include "ads/InterstitialAds.h"
#include "app/QuenzoProduct.h"
#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Fonts.h"
#include "platform/Analytics.h"
#include "platform/Settings.h"
#include "platform/local/AdNetworkLocal.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/JavaBridgeLocal.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "platform/local/RunServices.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quenzo {
namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kCycles = 100;
constexpr int kWarmUpCycles = 10;

class DiscardingAnalytics : public Analytics {
public:
    void logEvent(const std::string&, const std::vector<AnalyticsParameter>&) override {}
};

// Kilobytes of VmRSS in /proc/self/status; 0 where there is none.
double residentKilobytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::stod(line.substr(6));
        }
    }
    return 0.0;
}

class AdsInPlay {
public:
    AdsInPlay() {
        engine::Log::setConsoleEnabled(false);
        engine::Services& services = engine.services();
        Settings settings;
        settings.adUnits[AdFormat::Interstitial] = "bench-interstitial";
        settings.adUnits[AdFormat::AppOpen] = "bench-app-open";
        for (Settings::AdNetworkFormat* format : {&settings.adNetwork[AdFormat::Interstitial],
                                                  &settings.adNetwork[AdFormat::AppOpen]}) {
            format->latencySeconds = 0.1;
            format->lengthSeconds = 0.5;
        }
        const Settings::AdNetwork formats = settings.adNetwork;
        runServices.settings(std::move(settings));
        runServices.system(engine::RunMode::Headless).setNetworkOverride(true);
        runServices.fonts(std::make_unique<engine::Fonts>());
        PreferenceStore& store = runServices.preferences(std::make_unique<PreferenceStoreMemory>());
        services.provide<JavaBridge>(std::make_unique<JavaBridgeLocal>(host));
        services.provide<Analytics>(std::make_unique<DiscardingAnalytics>());
        auto adNetwork =
            std::make_unique<AdNetworkLocal>(engine, AdNetworkLocal::Config{.formats = formats});
        network = adNetwork.get();
        services.provide<AdSdk>(std::move(adNetwork));
        store.setInt("PrivacyPolicy", 1);
        store.setInt("LaunchAdStatusInRemoteConfig", 0);
        registerScenes(engine.scenes());
        engine.scenes().load("FirstScene");
        engine.loadPendingScene();
        run(60);
    }
    ~AdsInPlay() { engine::Log::setConsoleEnabled(true); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.frame(kFrame);
        }
    }
    // Frames until the network is idle: the shown ad closed and the next one loaded.
    void runUntilIdle() {
        run(2);
        for (int i = 0; i < 600 && (network->isShowing() || network->pendingLoadCount() != 0);
             ++i) {
            engine.frame(kFrame);
        }
    }
    // One game over's interstitial, shown and closed; the ad is remembered to see it go.
    void interstitialCycle() {
        InterstitialAds& interstitials = *InterstitialAds::instance.get();
        shownAds.push_back(interstitials.interstitial);
        interstitials.ShowInterstitialAd();
        runUntilIdle();
    }
    // A home-key exit and the return: one second of cover, the app-open ad, its dismissal.
    void appOpenCycle() {
        shownAds.push_back(AppOpenAds::instance->appOpenAd);
        host.homeKeyPressed();
        engine.sendFocus(false);
        engine.sendPause(true);
        engine.frame(kFrame);
        engine.sendPause(false);
        engine.sendFocus(true);
        run(61);
        runUntilIdle();
    }
    // Ads shown so far that something still holds.
    long aliveAds() const {
        long alive = 0;
        for (const std::weak_ptr<Ad>& ad : shownAds) {
            alive += ad.expired() ? 0 : 1;
        }
        return alive;
    }

    engine::Engine engine{1};
    RunServices runServices{engine, QuenzoProduct::describe()};
    DesktopHost host{engine.trace()};
    AdNetworkLocal* network = nullptr;
    std::vector<std::weak_ptr<Ad>> shownAds;
};

void AdShownAndClosedMemory(benchmark::State& state) {
    for (auto _ : state) {
        AdsInPlay ads;
        for (int i = 0; i < kWarmUpCycles; ++i) {
            ads.interstitialCycle();
            ads.appOpenCycle();
        }
        const double start = residentKilobytes();
        const int openedBefore = ads.host.resumeCount();
        ads.shownAds.clear();
        for (int i = 0; i < kCycles; ++i) {
            ads.interstitialCycle();
            ads.appOpenCycle();
        }
        state.counters["rss_growth_kb"] = residentKilobytes() - start;
        // Every ad that opened resumed the host's player once.
        const int opened = ads.host.resumeCount() - openedBefore;
        state.counters["ads_opened"] = opened;
        state.counters["ads_alive"] = static_cast<double>(ads.aliveAds());
        if (opened != 2 * kCycles || ads.aliveAds() != 0 ||
            !InterstitialAds::instance->IsAdLoaded() || !AppOpenAds::instance->appOpenAd) {
            state.SkipWithError("an ad was not shown, or one stayed alive after it closed");
        }
    }
}
BENCHMARK(AdShownAndClosedMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

void IdleAdControllersFrame(benchmark::State& state) {
    AdsInPlay ads;
    ads.interstitialCycle();
    ads.appOpenCycle();
    if (!InterstitialAds::instance->IsAdLoaded() || !AppOpenAds::instance->appOpenAd) {
        state.SkipWithError("the controllers hold no loaded ads");
    }
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        ads.engine.frame(kFrame);
    }
    state.counters["allocs_per_frame"] = benchmark::Counter(
        static_cast<double>(bench::allocationCount() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(IdleAdControllersFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenzo

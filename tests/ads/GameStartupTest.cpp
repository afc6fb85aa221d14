// The startup launch-ad gate in the menu, wired to its own LaunchAd by the launch_gate setting,
// on a scripted ad network and scripted remote values: the remote trigger's decisions, the
// cross-promotion controller's pause, a second gate from a menu loaded again, the cycles after
// the first show, and the way a held interstitial lets go of the canvas.
#include "ads/GameStartup.h"

#include "ads/LaunchAds.h"
#include "crosspromo/CrossPromotionAds.h"
#include "platform/RemoteConfigService.h"
#include "remoteconfig/FirebaseController.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace quenzo {
namespace {

using engine::LogLevel;
using test::ScriptedAd;

constexpr const char* kGateUnit = "quenzo-example-launch-gate";
constexpr const char* kLaunchUnit = "quenzo-example-interstitial";

// Remote values the test sets; the services never report ready, so no fetch runs by itself and
// the test runs each configuration cycle.
class FixedRemoteValues : public RemoteConfigService {
public:
    void checkDependencies(std::function<void(DependencyStatus)> /*done*/) override {}
    void fetch(std::chrono::seconds, std::function<void(FetchResult)>) override {}
    void activate(std::function<void(bool)> done) override {
        if (done) {
            done(false);
        }
    }
    std::string value(std::string_view key) const override {
        auto found = values.find(std::string(key));
        return found == values.end() ? std::string() : found->second;
    }
    FetchInfo fetchInfo() const override { return {}; }

    std::map<std::string, std::string> values{
        {"launchad", "1"}, {"LaunchAdTimeoutInSeconds", "15"}, {"app_resume_appopenad", "1"}};
};

class GateRun : public test::MenuRun {
public:
    // The menu with the gate wired, consent given and the launch interstitial asked for, so the
    // shared canvas is up.
    void startWithTheGate() {
        runSettings.launchGate = true;
        store.setInt("PrivacyPolicy", 1);
        auto values = std::make_unique<FixedRemoteValues>();
        remote = values.get();
        engine.services().provide<RemoteConfigService>(std::move(values));
        startMenu();
        ASSERT_TRUE(canvasUp());
    }
    // One configuration cycle of the remote-configuration controller: every subscriber, in order.
    void cycle() {
        FirebaseController& controller = *FirebaseController::instance.get();
        for (std::size_t i = 0; i < controller.RemoteConfigSuccess.size(); ++i) {
            std::function<void()> subscriber = controller.RemoteConfigSuccess[i];
            subscriber();
        }
        engine.frame(kFrame);
    }
    bool canvasUp() const {
        const engine::SceneObject* canvas = LaunchAds::instance->LoadingCanvas.get();
        return canvas != nullptr && canvas->activeInHierarchy();
    }
    GameStartup& gate() { return *GameStartup::instance.get(); }
    void setPromotionPaused(bool paused) {
        engine.sendFocus(!paused);
        engine.frame(kFrame);
        ASSERT_EQ(CrossPromotionAds::instance->isPaused, paused);
    }

    FixedRemoteValues* remote = nullptr;
};

class GameStartupTest : public ::testing::Test, public GateRun {};

TEST_F(GameStartupTest, WithoutTheSettingTheNotificationCallsNothing) {
    auto values = std::make_unique<FixedRemoteValues>();
    engine.services().provide<RemoteConfigService>(std::move(values));
    store.setInt("PrivacyPolicy", 1);
    startMenu();
    ASSERT_NE(GameStartup::instance.get(), nullptr);
    cycle();
    EXPECT_EQ(store.getInt("LaunchAdTrigger"), 1);
    EXPECT_FALSE(log.contains(LogLevel::Info, "LaunchAd Triggered"));
    EXPECT_TRUE(sdk->loadsOf(kGateUnit).empty()) << "a start shows the launch ad only";
}

TEST_F(GameStartupTest, RemoteZeroRemovesTheCanvasWithoutARequest) {
    startWithTheGate();
    remote->values["launchad"] = "0";
    cycle();
    EXPECT_EQ(store.getInt("LaunchAdTrigger"), 0);
    EXPECT_TRUE(log.contains(LogLevel::Info, "LaunchAd Triggered"));
    EXPECT_FALSE(canvasUp());
    EXPECT_TRUE(sdk->loadsOf(kGateUnit).empty());
}

TEST_F(GameStartupTest,
       AnInterstitialLoadedWhileThePromotionIsPausedShowsNothingAndTheCanvasStays) {
    startWithTheGate();
    cycle();
    ASSERT_EQ(sdk->loadsOf(kGateUnit).size(), 1u);
    setPromotionPaused(true);
    std::shared_ptr<ScriptedAd> ad = sdk->fill(sdk->loadsOf(kGateUnit).back());
    EXPECT_TRUE(log.contains(LogLevel::Info, "AdLoaded  +++++   ."));
    EXPECT_FALSE(ad->shown);
    EXPECT_TRUE(canvasUp());
    EXPECT_EQ(gate().AdCurrentStatus, GameStartup::AdRequestStatus::Request);
    // While the player is away the canvas waits for the return (within the launch ad's own
    // 15-second time-out, which would end its flow and take the shared canvas with it)...
    run(10.0);
    EXPECT_TRUE(canvasUp());
    EXPECT_FALSE(ad->shown);
    // ... where the held interstitial shows, and its close removes the canvas.
    setPromotionPaused(false);
    EXPECT_TRUE(ad->shown);
    EXPECT_EQ(gate().AdCurrentStatus, GameStartup::AdRequestStatus::Success);
    ad->close();
    EXPECT_FALSE(canvasUp());
}

TEST_F(GameStartupTest, AHeldInterstitialLetsGoOfTheCanvasOnceNothingCanLetItShow) {
    startWithTheGate();
    cycle();
    setPromotionPaused(true);
    std::shared_ptr<ScriptedAd> ad = sdk->fill(sdk->loadsOf(kGateUnit).back());
    run(1.0);
    EXPECT_TRUE(canvasUp());
    engine.destroy(CrossPromotionAds::instance->sceneObject());
    run(0.1);
    EXPECT_FALSE(canvasUp());
    EXPECT_FALSE(ad->shown);
    EXPECT_TRUE(ad->destroyed);
}

TEST_F(GameStartupTest, ASecondGateRemovesItsCanvasAtOnceAndStillSubscribes) {
    startWithTheGate();
    GameStartup* first = GameStartup::instance.get();
    load("FirstScene");
    EXPECT_EQ(GameStartup::instance.get(), first);
    EXPECT_TRUE(log.contains(LogLevel::Info, "inside hide loading canvas"));
    EXPECT_EQ(log.count(LogLevel::Info,
                        "GameStartup: a gate is already running; this copy removed its canvas"),
              1);
    const int before = log.count(LogLevel::Info, "LaunchAd Triggered");
    cycle();
    EXPECT_EQ(log.count(LogLevel::Info, "LaunchAd Triggered"), before + 2)
        << "both gates hear the cycle";
}

TEST_F(GameStartupTest, AfterTheFirstShowEveryCycleRequestsAgainButNeverShows) {
    startWithTheGate();
    cycle();
    std::shared_ptr<ScriptedAd> first = sdk->fill(sdk->loadsOf(kGateUnit).back());
    ASSERT_TRUE(first->shown);
    first->open();
    first->close();
    EXPECT_FALSE(canvasUp());
    EXPECT_TRUE(first->destroyed);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        cycle();
        ASSERT_EQ(sdk->loadsOf(kGateUnit).size(), static_cast<std::size_t>(2 + i));
        std::shared_ptr<ScriptedAd> later = sdk->fill(sdk->loadsOf(kGateUnit).back());
        EXPECT_FALSE(later->shown);
        EXPECT_FALSE(canvasUp());
    }
}

TEST_F(GameStartupTest, AFailedLoadOrARefusedShowRemovesTheCanvas) {
    for (bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "refused show" : "failed load");
        GateRun other;
        other.startWithTheGate();
        other.cycle();
        const std::size_t load = other.sdk->loadsOf(kGateUnit).back();
        if (refused) {
            std::shared_ptr<ScriptedAd> ad = other.sdk->fill(load);
            ad->failToShow({3, "Another ad is already showing."});
        } else {
            other.sdk->fail(load, {3, "No fill"});
            EXPECT_EQ(other.gate().AdCurrentStatus, GameStartup::AdRequestStatus::Failed);
        }
        EXPECT_FALSE(other.canvasUp());
    }
}

TEST_F(GameStartupTest, ATriggerThatIsNotAnIntegerKeepsTheStoredOneAndRaisesNothing) {
    startWithTheGate();
    store.setInt("LaunchAdTrigger", 4);
    // The gate reads "launchad" itself; the controller's own reading of it runs first and ends
    // the cycle for a text that does not parse, so the gate is called directly here.
    for (const char* text : {"", "1.5", "yes"}) {
        SCOPED_TRACE(text);
        remote->values["launchad"] = text;
        gate().OnLaunchAdStatusFetched();
        EXPECT_EQ(store.getInt("LaunchAdTrigger"), 4);
    }
    EXPECT_TRUE(log.contains(LogLevel::Error, "data is null>>>>>> :>>> Launch Ad trigger"));
    EXPECT_FALSE(log.contains(LogLevel::Info, "LaunchAd Triggered"));
    EXPECT_TRUE(sdk->loadsOf(kGateUnit).empty());
}

TEST_F(GameStartupTest, WithoutReachabilityAtStartTheGateNeverSubscribes) {
    runSettings.launchGate = true;
    system.setNetworkOverride(false);
    engine.services().provide<RemoteConfigService>(std::make_unique<FixedRemoteValues>());
    startMenu();
    cycle();
    EXPECT_FALSE(log.contains(LogLevel::Info, "Launch String Value = 1"));
}

}  // namespace
}  // namespace quenzo

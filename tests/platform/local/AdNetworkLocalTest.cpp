// The simulated ad network seen the way the game's advertising controllers see it: through the
// AdSdk and Ad interfaces only, in a headless engine on its virtual clock.
#include "platform/local/AdNetworkLocal.h"

#include "app/ScriptPlayer.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/system/System.h"
#include "platform/local/LocalServices.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "tests/support/ParamName.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestServices.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace quenzo {

// Found by argument lookup, so a format parameter prints (and names its test) as its name.
static void PrintTo(AdFormat format, std::ostream* out) {
    *out << adFormatName(format);
}

namespace {

using engine::Engine;

// One frame of virtual time. The frame counts expected below rest on it: a duration in seconds
// times 60.
constexpr double kFrame = 1.0 / 60.0;

// Everything a controller hears, in order, each with the frame it came in.
struct Heard {
    std::string what;
    uint64_t frame;
};

// Passes the engine's focus and pause notices on as text, so they land in the same list as the ad
// callbacks and their relative order can be compared.
class FocusRecorder : public engine::Component {
public:
    // Has to be set before the first notice arrives, since calling an empty std::function throws.
    std::function<void(std::string)> note;

protected:
    void onFocus(bool hasFocus) override { note(hasFocus ? "focus on" : "focus off"); }
    void onPause(bool paused) override { note(paused ? "pause on" : "pause off"); }
};

// A stand-in for the game's ad controllers (test-only): loads one ad of a format through the
// public interface, shows it on request, and writes down every callback, the focus changes its
// components hear and the application state notices.
class FakeAdController {
public:
    // The recorder and the listener both capture `this`, so no notice may be sent to them once the
    // controller is gone.
    FakeAdController(Engine& engine, AdSdk& sdk) : engine_(engine), sdk_(sdk) {
        FocusRecorder& recorder = engine.createObject("focus").addComponent<FocusRecorder>();
        recorder.note = [this](std::string what) { note(std::move(what)); };
        sdk_.addAppStateListener([this](AppState state) {
            note(state == AppState::Foreground ? "foreground" : "background");
        });
    }

    void load(AdFormat format, const std::string& unit) {
        // A failed load is written down with its code and message and leaves `ad` as it was. A
        // successful one replaces the previous ad, so a test that needs two at once must keep its
        // own pointer to the first.
        sdk_.load(format, unit, [this](std::shared_ptr<Ad> loaded, std::optional<AdError> error) {
            if (error) {
                note(fmt::format("failed {} {}", error->code, error->message));
                return;
            }
            // The handlers are attached before the load is noted, so the ad is fully wired by the
            // time a test sees "loaded".
            ad = std::move(loaded);
            subscribe();
            note("loaded");
        });
    }

    // Each handler turns its event into one line of text with the values it carried, which lets a
    // test compare a whole ad's life as a list of strings.
    void subscribe() {
        ad->events.opened = [this] { note("opened"); };
        ad->events.impression = [this] { note("impression"); };
        ad->events.paid = [this](const AdValue& value) {
            note(fmt::format("paid {} {} {}", value.micros, value.currencyCode,
                             adPrecisionName(value.precision)));
        };
        ad->events.reward = [this](const AdReward& reward) {
            note(fmt::format("reward {} {}", reward.amount, reward.type));
        };
        ad->events.closed = [this] { note("closed"); };
        ad->events.failedToShow = [this](const AdError& error) {
            note("failed to show: " + error.message);
        };
    }

    // Stamps each entry with the current frame, which is how tests measure latency and length
    // without a real clock.
    void note(std::string what) { heard.push_back({std::move(what), engine_.time().frameCount()}); }

    std::vector<std::string> said() const {
        std::vector<std::string> out;
        for (const Heard& h : heard) {
            out.push_back(h.what);
        }
        return out;
    }
    // The frame of the first callback that reads `what`; 0 when none.
    uint64_t frameOf(const std::string& what) const {
        // Stops at the first match, so for text that is heard repeatedly, such as "focus on", it
        // gives the earliest frame.
        for (const Heard& h : heard) {
            if (h.what == what) {
                return h.frame;
            }
        }
        return 0;
    }

    std::shared_ptr<Ad> ad;
    std::vector<Heard> heard;

private:
    Engine& engine_;
    AdSdk& sdk_;
};

// The fixed values reappear in the expectations: a shown ad reports "paid 1500 EUR Precise", and
// an unfilled load reports "failed 3 No fill here".
Settings::AdNetworkFormat format(double fill, double latency, double length) {
    Settings::AdNetworkFormat settings;
    settings.fill = fill;
    settings.latencySeconds = latency;
    settings.lengthSeconds = length;
    settings.failMessage = "No fill here";
    settings.paidMicros = 1500;
    settings.currency = "EUR";
    settings.precision = 3;
    return settings;
}

// Gives each format the same settings; a test that needs one format to differ overwrites that
// entry afterwards.
Settings::AdNetwork everyFormat(double fill, double latency, double length) {
    return Settings::AdNetwork::from([&](AdFormat) { return format(fill, latency, length); });
}

class AdNetworkLocalTest : public ::testing::Test {
protected:
    // Console logging is a process-wide switch, so the destructor turns it back on for the tests
    // that follow.
    AdNetworkLocalTest() {
        engine::Log::setConsoleEnabled(false);
        services.sharedFonts();
    }
    ~AdNetworkLocalTest() override { engine::Log::setConsoleEnabled(true); }

    void start(Settings::AdNetwork formats, uint64_t seed = 7,
               AdNetworkLocal::Presentation presentation = AdNetworkLocal::Presentation::Headless) {
        // The network is made before the controller, which needs it and whose focus component must
        // hear a pause after the network does. Reachability is passed as a function, not a value,
        // so a test can cut the connection while the network is running.
        network = std::make_unique<AdNetworkLocal>(
            engine, AdNetworkLocal::Config{.formats = formats,
                                           .seed = seed,
                                           .presentation = presentation,
                                           .isNetworkReachable = [this] { return reachable; }});
        controller = std::make_unique<FakeAdController>(engine, *network);
        engine.frame(kFrame);
    }

    void runFrames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.frame(kFrame);
        }
    }
    // Adding 0.5 rounds to the nearest frame, so a product that falls just short of a whole number
    // does not lose one: 0.6 s gives 36 frames.
    void runSeconds(double seconds) { runFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Clicks the creative's close button the way the script's `click AdClose` does.
    bool clickAdClose() {
        // False when no creative is on screen; otherwise the button's own answer to the click.
        engine::SceneObject* close = engine.find("AdClose");
        return close != nullptr && close->getComponent<engine::Button>()->click();
    }

    // The order of these members matters. They are destroyed from the last to the first, so the
    // controller goes before the network it refers to, and both go before the engine.
    Engine engine{42};
    test::TestServices services{engine};
    bool reachable = true;
    std::unique_ptr<AdNetworkLocal> network;
    std::unique_ptr<FakeAdController> controller;
};

// ---- Loading ------------------------------------------------------------------------------------

struct LatencyCase {
    // The expected frames are the latency times 60, for example 1.25 s * 60 = 75. Zero latency is
    // the exception: it still takes one frame, because a result is not delivered inside load().
    double latencySeconds;
    uint64_t frames;  // from the request to the result, at 60 frames a second

    friend void PrintTo(const LatencyCase& c, std::ostream* out) {
        *out << "after " << c.latencySeconds * 1000.0 << " ms";
    }
};

class AdNetworkLatencyTest : public AdNetworkLocalTest,
                             public ::testing::WithParamInterface<LatencyCase> {};

TEST_P(AdNetworkLatencyTest, ALoadCompletesAfterItsLatencyInVirtualFramesEvenAtTimeScaleZero) {
    start(everyFormat(1.0, GetParam().latencySeconds, 1.0));
    // At scale zero scaled time stands still, so the latency has to be counted on time that
    // ignores the scale.
    engine.time().setTimeScale(0.0f);  // a game without focus still gets its ads
    const uint64_t requested = engine.time().frameCount();
    controller->load(AdFormat::Interstitial, "unit-a");
    EXPECT_TRUE(controller->heard.empty()) << "never inside load()";

    // The two spare frames let a late result show up as a wrong difference instead of a missing
    // entry, and give a repeated callback the chance to be caught.
    runFrames(static_cast<int>(GetParam().frames) + 2);

    ASSERT_EQ(controller->said(), std::vector<std::string>{"loaded"});
    EXPECT_EQ(controller->frameOf("loaded") - requested, GetParam().frames);
    EXPECT_TRUE(controller->ad->canShow());
    EXPECT_EQ(controller->ad->unitId(), "unit-a");
    EXPECT_EQ(network->pendingLoadCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Latencies, AdNetworkLatencyTest,
                         ::testing::Values(LatencyCase{0.0, 1}, LatencyCase{0.5, 30},
                                           LatencyCase{1.25, 75}, LatencyCase{3.0, 180}),
                         test::ParamName());

TEST_F(AdNetworkLocalTest, FillOneAlwaysLoadsAndFillZeroAlwaysFailsWithTheConfiguredMessage) {
    Settings::AdNetwork formats = everyFormat(1.0, 0.1, 1.0);
    // Both formats run in the same network with the same latency and differ only in fill, which
    // shows that the settings are kept per format.
    formats[AdFormat::Rewarded] = format(0.0, 0.1, 1.0);
    start(formats);
    for (int i = 0; i < 20; ++i) {
        controller->load(AdFormat::Interstitial, "i");
        controller->load(AdFormat::Rewarded, "r");
    }
    // The latency of 0.1 s is 6 frames, so all 40 results are in after 10.
    runFrames(10);

    int loaded = 0;
    int failed = 0;
    // Only the exact texts are counted, so a failure with another code or message would leave the
    // total short.
    for (const std::string& what : controller->said()) {
        loaded += what == "loaded" ? 1 : 0;
        failed += what == "failed 3 No fill here" ? 1 : 0;
    }
    EXPECT_EQ(loaded, 20);
    EXPECT_EQ(failed, 20);
}

TEST_F(AdNetworkLocalTest, AFractionalFillFillsThatShareFromASeededStreamOfItsOwn) {
    // Runs 2,000 requests on an engine and a network of its own and returns one digit per result,
    // 1 for a fill and 0 for a failure.
    auto fills = [](uint64_t seed) {
        Engine seeded(seed);
        AdNetworkLocal seededNetwork(seeded, {.formats = everyFormat(0.3, 0.0, 1.0), .seed = seed});
        std::string pattern;
        for (int i = 0; i < 2000; ++i) {
            seededNetwork.load(AdFormat::AppOpen, "u",
                               [&pattern](std::shared_ptr<Ad> ad, std::optional<AdError>) {
                                   pattern += ad ? '1' : '0';
                               });
        }
        // With zero latency a single frame delivers the results of all the requests made before
        // it.
        seeded.frame(kFrame);
        // The game's own stream is where it would be without any ads.
        EXPECT_EQ(seeded.random().nextU32(), Engine(seed).random().nextU32());
        return pattern;
    };
    const std::string first = fills(5);
    ASSERT_EQ(first.size(), 2000u);
    // A fill of 0.3 expects about 600 of 2,000. The standard deviation of the share is about 0.01,
    // so 0.04 allows some four of them; the fixed seed makes the outcome repeatable anyway.
    const double share = static_cast<double>(std::count(first.begin(), first.end(), '1')) / 2000.0;
    EXPECT_NEAR(share, 0.3, 0.04);
    EXPECT_EQ(fills(5), first) << "the same seed fills the same requests";
    EXPECT_NE(fills(6), first);
}

TEST_F(AdNetworkLocalTest, EveryLoadFailsWhileTheNetworkIsOffAndLoadsAgainOnceItIsBack) {
    test::TraceCapture trace(engine.trace());
    start(everyFormat(1.0, 0.5, 1.0));
    // The fill stays at 1.0, so the failures below can come only from the missing connection, and
    // their code is 2 where an unfilled request has 3.
    reachable = false;
    controller->load(AdFormat::Interstitial, "u");
    controller->load(AdFormat::Rewarded, "u");
    runSeconds(1.0);
    EXPECT_EQ(controller->said(),
              (std::vector<std::string>{"failed 2 Network error: no connection",
                                        "failed 2 Network error: no connection"}));

    reachable = true;
    controller->load(AdFormat::AppOpen, "u");
    runSeconds(1.0);
    EXPECT_EQ(controller->said().back(), "loaded");

    const std::vector<nlohmann::json> lines = trace.lines("ad");
    // Three requests with one result each make six lines. The first two requests were both traced
    // before either failed, so the first failure is at index 2 and the last load's success at
    // index 5.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2]["event"], "failed");
    EXPECT_EQ(lines[2]["code"], 2);
    EXPECT_EQ(lines[2]["message"], "Network error: no connection");
    EXPECT_EQ(lines[5]["event"], "loaded");
}

TEST_F(AdNetworkLocalTest, TestingUsesThePublishedTestUnitsAndEveryStepIsTraced) {
    test::TraceCapture trace(engine.trace());
    start(everyFormat(1.0, 0.1, 0.5));
    EXPECT_EQ(network->testUnitId(AdFormat::Interstitial),
              "ca-app-pub-3940256099942544/1033173712");
    EXPECT_EQ(network->testUnitId(AdFormat::AppOpen), "ca-app-pub-3940256099942544/3419835294");
    EXPECT_EQ(network->testUnitId(AdFormat::Rewarded), "ca-app-pub-3940256099942544/5224354917");

    const std::string unit = network->testUnitId(AdFormat::Rewarded);
    controller->load(AdFormat::Rewarded, unit);
    // 12 frames, enough for the 6 that the load takes; `ad` is null before the result arrives and
    // must not be used earlier.
    runSeconds(0.2);
    controller->ad->show();
    runSeconds(1.0);

    std::vector<std::string> events;
    // Each line has to name the format and unit of the one ad in play, while the amounts belong to
    // the "paid" line alone.
    for (const nlohmann::json& line : trace.lines("ad")) {
        EXPECT_EQ(line["format"], "rewarded");
        EXPECT_EQ(line["unit"], unit);
        events.push_back(line["event"]);
        if (line["event"] == "paid") {
            EXPECT_EQ(line["micros"], 1500);
            EXPECT_EQ(line["currency"], "EUR");
            EXPECT_EQ(line["precision"], "Precise");
        }
    }
    // "load" and "shown" exist only in the trace; the controller has no callback for them. The
    // reward comes before the close, since this ad runs to its end.
    EXPECT_EQ(events, (std::vector<std::string>{"load", "loaded", "shown", "opened", "impression",
                                                "paid", "reward", "closed"}));
}

TEST_F(AdNetworkLocalTest, AnAppOpenLoadCarriesTheGamesOrientationToTheTrace) {
    test::TraceCapture trace(engine.trace());
    start(everyFormat(1.0, 0.1, 0.5));
    // No frame is run afterwards, so the one line expected is the request itself, which is traced
    // from within the call.
    network->loadAppOpen("u", AdOrientation::LandscapeLeft, [](auto, auto) {});
    const std::vector<nlohmann::json> lines = trace.lines("ad");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["format"], "app_open");
    EXPECT_EQ(lines[0]["orientation"], "landscape_left");
}

// ---- Showing ------------------------------------------------------------------------------------

struct ShowCase {
    AdFormat format;
    // The complete list expected from load to close, focus changes included, so an extra or
    // misplaced notice fails the case.
    std::vector<std::string> heard;

    friend void PrintTo(const ShowCase& c, std::ostream* out) { *out << adFormatName(c.format); }
};

class AdNetworkShowTest : public AdNetworkLocalTest,
                          public ::testing::WithParamInterface<ShowCase> {};

TEST_P(AdNetworkShowTest, AShownAdTakesTheFocusRaisesItsEventsInOrderAndClosesAfterItsLength) {
    start(everyFormat(1.0, 0.5, 2.0));
    controller->load(GetParam().format, "unit-b");
    // 36 frames cover the 30 of the load and leave the ad ready but not shown.
    runSeconds(0.6);
    const uint64_t shownAt = engine.time().frameCount();
    controller->ad->show();
    EXPECT_EQ(controller->said().back(), "loaded") << "never inside show()";
    runSeconds(3.0);

    EXPECT_EQ(controller->said(), GetParam().heard);
    // show() only asks: the ad opens in the next frame and closes after its 2 s, which is 120
    // frames after opening.
    EXPECT_EQ(controller->frameOf("opened"), shownAt + 1);
    EXPECT_EQ(controller->frameOf("closed") - controller->frameOf("opened"), 120u);
    // A finished ad cannot be shown again, and neither the showing state nor the creative's
    // objects may stay behind.
    EXPECT_FALSE(controller->ad->canShow());
    EXPECT_FALSE(network->isShowing());
    EXPECT_EQ(engine.find("TestAd"), nullptr);
}

// The focus goes before "opened" and comes back after "closed". The rewarded format differs only
// by its reward, which falls between the payment and the close.
INSTANTIATE_TEST_SUITE_P(
    Formats, AdNetworkShowTest,
    ::testing::Values(ShowCase{AdFormat::Interstitial,
                               {"loaded", "focus off", "opened", "impression",
                                "paid 1500 EUR Precise", "closed", "focus on"}},
                      ShowCase{AdFormat::AppOpen,
                               {"loaded", "focus off", "opened", "impression",
                                "paid 1500 EUR Precise", "closed", "focus on"}},
                      ShowCase{AdFormat::Rewarded,
                               {"loaded", "focus off", "opened", "impression",
                                "paid 1500 EUR Precise", "reward 1 Reward", "closed", "focus on"}}),
    test::ParamName());

TEST_F(AdNetworkLocalTest, TheCreativeShowsFormatUnitTestAdAndACountdownOverEverything) {
    start(everyFormat(1.0, 0.0, 3.0));
    controller->load(AdFormat::Rewarded, "unit-c");
    runFrames(2);
    controller->ad->show();
    runFrames(1);

    // The object has to exist and carry a Text, since neither lookup is tested for null here.
    auto text = [this](const char* name) {
        return engine.find(name)->getComponent<engine::Text>()->text();
    };
    ASSERT_NE(engine.find("TestAd"), nullptr);
    EXPECT_EQ(text("TestAdTitle"), "Test ad");
    EXPECT_EQ(text("TestAdFormat"), "Rewarded");
    EXPECT_EQ(text("TestAdUnit"), "unit-c");
    EXPECT_EQ(text("TestAdCountdown"), "Reward in 3 s");
    // About 1.5 of the 3 s are left by then and the countdown reads 2, so a part of a second is
    // not dropped.
    runSeconds(1.5);
    EXPECT_EQ(text("TestAdCountdown"), "Reward in 2 s");
}

class AdNetworkEarlyCloseTest : public AdNetworkLocalTest,
                                public ::testing::WithParamInterface<AdFormat> {};

TEST_P(AdNetworkEarlyCloseTest, AdCloseEndsTheAdEarlyAndARewardedAdThenGrantsNoReward) {
    start(everyFormat(1.0, 0.0, 5.0));
    controller->load(GetParam(), "u");
    runFrames(2);
    controller->ad->show();
    runSeconds(2.0);
    // The click comes 2 s into a 5 s ad. The frame after it delivers the close and the return of
    // the focus.
    ASSERT_TRUE(clickAdClose());
    runFrames(1);

    EXPECT_EQ(controller->said(),
              (std::vector<std::string>{"loaded", "focus off", "opened", "impression",
                                        "paid 1500 EUR Precise", "closed", "focus on"}));
    EXPECT_EQ(engine.find("AdClose"), nullptr);
    // Runs past the point where the ad would have ended by itself, to show that no late reward or
    // second close follows.
    runSeconds(5.0);
    EXPECT_EQ(controller->said().back(), "focus on") << "nothing after the close";
}

INSTANTIATE_TEST_SUITE_P(Formats, AdNetworkEarlyCloseTest,
                         ::testing::Values(AdFormat::Rewarded, AdFormat::Interstitial),
                         test::ParamName());

TEST_F(AdNetworkLocalTest, InAWindowTheAdWaitsForTheCloseAndARewardedAdEarnsAtItsLength) {
    start(everyFormat(1.0, 0.0, 2.0), 7, AdNetworkLocal::Presentation::Window);
    controller->load(AdFormat::Rewarded, "u");
    runFrames(2);
    controller->ad->show();
    // 114 of the 120 frames have passed, so the reward is not yet due.
    runSeconds(1.9);
    EXPECT_EQ(controller->said().back(), "paid 1500 EUR Precise");
    // Far beyond the ad's length the reward is still the last thing heard: in a window, reaching
    // the length earns the reward but does not close the ad, which waits for the click.
    runSeconds(10.0);
    EXPECT_EQ(controller->said().back(), "reward 1 Reward");
    EXPECT_TRUE(network->isShowing());
    EXPECT_EQ(engine.find("TestAdCountdown")->getComponent<engine::Text>()->text(),
              "Reward earned");

    ASSERT_TRUE(clickAdClose());
    runFrames(1);
    EXPECT_EQ(controller->said().back(), "focus on");
    EXPECT_EQ(controller->said()[controller->said().size() - 2], "closed");
}

TEST_F(AdNetworkLocalTest, HomeAndReturnDuringAnAdSendTheBackgroundAndForegroundNotices) {
    start(everyFormat(1.0, 0.0, 3.0));
    controller->load(AdFormat::Interstitial, "u");
    runFrames(2);
    controller->ad->show();
    runSeconds(1.0);
    // The script's `home` and `return`.
    engine.sendFocus(false);
    // Focus is lost before the pause and regained after its end, and the expected list keeps that
    // order around the background and foreground notices.
    engine.sendPause(true);
    runSeconds(0.5);
    engine.sendPause(false);
    engine.sendFocus(true);
    // The ad had at most 2 s left when home was pressed, so 3 s are enough for it to close. The
    // second "focus on" in the list comes from that close, the first from the return.
    runSeconds(3.0);

    EXPECT_EQ(
        controller->said(),
        (std::vector<std::string>{"loaded", "focus off", "opened", "impression",
                                  "paid 1500 EUR Precise", "focus off", "background", "pause on",
                                  "foreground", "pause off", "focus on", "closed", "focus on"}));
}

TEST_F(AdNetworkLocalTest, AnAdShowsOnceAndNotWhileAnotherIsUp) {
    start(everyFormat(1.0, 0.0, 1.0));
    controller->load(AdFormat::Interstitial, "first");
    runFrames(2);
    // The next load replaces the controller's pointer, so the first ad is held here to show it
    // again later.
    std::shared_ptr<Ad> first = controller->ad;
    controller->load(AdFormat::Rewarded, "second");
    runFrames(2);
    std::shared_ptr<Ad> second = controller->ad;

    first->show();
    runFrames(1);
    // Two different refusals in one frame: the second ad because another is up, the first because
    // it was already used. They are reported in the order of the calls.
    second->show();
    first->show();
    runFrames(1);
    EXPECT_EQ(controller->heard[controller->heard.size() - 2].what,
              "failed to show: Another ad is already showing.");
    EXPECT_EQ(controller->said().back(), "failed to show: The ad has already been shown.");
    EXPECT_TRUE(second->canShow()) << "a refused show leaves it loaded";

    // Outlasts the first ad's length of 1 s, after which the second can be shown with the same
    // object that was refused before.
    runSeconds(1.5);
    second->show();
    runSeconds(1.5);
    EXPECT_EQ(controller->said().back(), "focus on");
    EXPECT_EQ(controller->said()[controller->said().size() - 2], "closed");
}

TEST_F(AdNetworkLocalTest, ADestroyedAdIsSilentButOneOnScreenStaysUntilItCloses) {
    start(everyFormat(1.0, 0.0, 1.0));
    controller->load(AdFormat::Interstitial, "u");
    runFrames(2);
    controller->ad->show();
    runFrames(1);
    // Destroying the ad silences its events but does not take it off the screen. The list below
    // therefore lacks "closed" yet still ends with "focus on", which comes from the engine and not
    // from the ad.
    controller->ad->destroy();
    controller->ad.reset();  // the network keeps what is on screen alive
    runSeconds(0.5);
    EXPECT_TRUE(network->isShowing());
    runSeconds(1.0);

    EXPECT_FALSE(network->isShowing());
    EXPECT_EQ(controller->said(),
              (std::vector<std::string>{"loaded", "focus off", "opened", "impression",
                                        "paid 1500 EUR Precise", "focus on"}));
}

TEST_F(AdNetworkLocalTest, InitializeReportsReadyOnALaterFrameAndPausingAloneSendsTheNotices) {
    start(everyFormat(1.0, 0.0, 1.0));
    bool ready = false;
    // Readiness is reported like a load result, from a later frame and not from inside the call.
    network->initialize([&ready] { ready = true; });
    EXPECT_FALSE(ready);
    runFrames(1);
    EXPECT_TRUE(ready);

    // No focus change is sent here, so the pause alone must produce both notices. The component
    // hears the repeated pause as it is, while the application state is reported once per change.
    engine.sendPause(true);
    engine.sendPause(true);  // repeated notices are not passed on twice
    engine.sendPause(false);
    // The network hears the pause before the components made after it.
    EXPECT_EQ(controller->said(), (std::vector<std::string>{"background", "pause on", "pause on",
                                                            "foreground", "pause off"}));
}

TEST_F(AdNetworkLocalTest, AnAdOutlivingItsNetworkDoesNothing) {
    start(everyFormat(1.0, 0.0, 1.0));
    controller->load(AdFormat::Interstitial, "u");
    runFrames(2);
    std::shared_ptr<Ad> ad = controller->ad;
    // The ad outlives its network, so show() and destroy() must notice that the network is gone.
    // The controller still refers to it, so nothing may be loaded through the controller after
    // this.
    network.reset();
    ad->show();
    ad->destroy();
    runFrames(3);
    EXPECT_EQ(controller->said(), std::vector<std::string>{"loaded"});
}

// ---- Through the run's own pieces ---------------------------------------------------------------

TEST_F(AdNetworkLocalTest, AScriptsHomeReturnAndClickAdCloseWorkOnAShownAd) {
    start(everyFormat(1.0, 0.0, 5.0));
    ScriptParseResult parsed = Script::parse("1 home\n1.5 return\n2 click AdClose\n", "ads.txt");
    // Stops the test on a parse error, since the script is dereferenced below.
    ASSERT_TRUE(parsed.script) << parsed.error;
    PreferenceStoreMemory store;
    RunHooks hooks;
    ScriptPlayer player(*parsed.script, store, hooks);
    // The engine only borrows the player, a local of this test, while the engine belongs to the
    // fixture. The source is therefore unset before the test returns.
    engine.setEventSource(&player);
    controller->load(AdFormat::Rewarded, "u");
    runFrames(2);
    controller->ad->show();
    runSeconds(6.0);
    engine.setEventSource(nullptr);

    EXPECT_EQ(
        controller->said(),
        (std::vector<std::string>{"loaded", "focus off", "opened", "impression",
                                  "paid 1500 EUR Precise", "focus off", "background", "pause on",
                                  "foreground", "pause off", "focus on", "closed", "focus on"}));
    // The script clicks at 2 s, and 2 * 60 is frame 120.
    EXPECT_EQ(controller->frameOf("closed"), 120u);
}

// Uses no fixture, so that the ad network is the one the run's own services set up. The connection
// is cut through the system's override and not through a flag of the test, which checks that the
// two are joined.
TEST(AdNetworkInTheRun, TheRunsAdNetworkFailsEveryLoadWhileTheScriptHasTheNetworkOff) {
    engine::Log::setConsoleEnabled(false);
    test::ScratchFolder data("ads");
    Engine engine;
    test::TestServices services{engine};
    engine::System& system = services.headlessSystem(data.path());
    services.sharedFonts();
    engine.services().provide<engine::HttpClient>(std::make_unique<engine::HttpClientCurl>());
    Settings settings;
    settings.adNetwork = everyFormat(1.0, 0.2, 1.0);
    services.sdkServices(settings, data.path(), LocalServices::DesktopOutput::Off, 3);
    AdSdk* sdk = &engine.services().get<AdSdk>();

    std::vector<std::string> results;
    // A result carries either an ad or an error, so the error is read only when there is no ad.
    auto record = [&results](std::shared_ptr<Ad> ad, std::optional<AdError> error) {
        results.push_back(ad ? "loaded" : error->message);
    };
    system.setNetworkOverride(false);
    sdk->load(AdFormat::Interstitial, "u", record);
    // The latency of 0.2 s is 12 frames, so 20 frames see the result in before the override
    // changes.
    for (int i = 0; i < 20; ++i) {
        engine.frame(kFrame);
    }
    system.setNetworkOverride(true);
    sdk->load(AdFormat::Interstitial, "u", record);
    for (int i = 0; i < 20; ++i) {
        engine.frame(kFrame);
    }
    // An empty override hands the answer back to the system, as opposed to true or false, which
    // force it.
    system.setNetworkOverride(std::nullopt);
    engine::Log::setConsoleEnabled(true);

    EXPECT_EQ(results, (std::vector<std::string>{"Network error: no connection", "loaded"}));
}

}  // namespace
}  // namespace quenzo

// AdNetworkLocal: a simulated ad network for desktop and headless runs.
//
// It behaves the way the game's advertising controllers expect a real network to: per format
// (interstitial, app-open, rewarded) the `ad_network` settings give the fill rate, the load
// latency, how long a shown ad runs, the failure message and the value of its paid event.
//
// Loading. load() draws once from a random stream of the network's own (seeded from the run's
// seed, so ads never shift the game's draws) to decide whether the request fills, and completes
// after the format's latency, counted on the engine's real clock: virtual time in a headless run,
// so runs stay deterministic, and real time in a window. A request that completes while the
// network is unreachable fails with kNetworkErrorCode; one that does not fill fails with
// kNoFillCode and the configured message; otherwise the game gets a loaded Ad.
//
// Showing. A shown ad covers the whole screen with a test creative (TestAdCreative) and, as an
// ad's own activity does on a phone, takes the focus from the game: every component hears
// onFocus(false) as it opens and onFocus(true) once it has closed, while the application state
// stays in the foreground (an ad that closes while the application is paused leaves the focus to
// the return). Its events come in this order: opened, impression, paid (the
// configured value), reward (rewarded ads that ran their whole length), closed. In a window the
// player closes it with the creative's "AdClose" button; headless, it closes by itself after its
// length, or earlier on a `click AdClose`. One ad is up at a time; showing another meanwhile, or
// an ad twice, fails to show.
//
// Application state. Pausing and resuming the application (the Home key and the return,
// minimising the window) are the background and foreground notices of addAppStateListener.
//
// Delivery. Nothing here runs off the main thread: load results, ad events and the ready call
// of initialize() run from the network's frame pump, in the event phase of a later frame, never
// inside the call that asked for them. Every load, result and event writes an `ad` trace line
// (format, unit, event, and the event's own fields). Log lines start with "[ads]".
//
// Main thread only; the world it was given must outlive it, as it does when it is that world's
// AdSdk service (ads still held by the game after it has gone do nothing).
#pragma once

#include "engine/core/HookList.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "platform/AdSdk.h"
#include "platform/Settings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {
class World;
}

namespace quenzo {

class AdLocal;
class ApplicationStateRelay;
class TestAdCreative;

class AdNetworkLocal : public AdSdk {
public:
    static constexpr int kNetworkErrorCode = 2;
    static constexpr int kNoFillCode = 3;

    // How a shown ad ends: the player closes it (a window), or it closes by itself after its
    // length (headless, where nobody is there to close it).
    enum class Presentation { Window, Headless };

    struct Config {
        Settings::AdNetwork formats;
        uint64_t seed = 1;
        Presentation presentation = Presentation::Headless;
        // Whether the device has a network right now (the script's `network on|off`).
        std::function<bool()> isNetworkReachable = [] { return true; };
    };

    AdNetworkLocal(engine::World& world, Config config);
    ~AdNetworkLocal() override;
    AdNetworkLocal(const AdNetworkLocal&) = delete;
    AdNetworkLocal& operator=(const AdNetworkLocal&) = delete;

    // ---- AdSdk ----------------------------------------------------------------------------------
    void initialize(std::function<void()> done) override;
    void load(AdFormat format, const std::string& unitId, LoadDone done) override;
    void loadAppOpen(const std::string& unitId, AdOrientation orientation, LoadDone done) override;
    std::string testUnitId(AdFormat format) const override;
    void addAppStateListener(std::function<void(AppState)> listener) override;
    void addPresentationListener(std::function<void(AdPresentation)> listener) override;

    // ---- The frame and the application ----------------------------------------------------------
    // Completes the loads that are due and moves the shown ad along; the frame pump calls it.
    void pump();
    // The application was paused (true) or resumed; sends the background or foreground notice.
    void applicationPaused(bool paused);
    // The player pressed the creative's close button.
    void closeRequested() { closeRequested_ = true; }

    // ---- Its ads --------------------------------------------------------------------------------
    // AdLocal::show: puts the ad up at the next pump, or fails to show it then.
    void present(std::shared_ptr<AdLocal> ad);

    // Loads in flight, for tests.
    std::size_t pendingLoadCount() const { return loads_.size(); }
    // An ad is on screen (or about to be).
    bool isShowing() const { return showing_ != nullptr; }

private:
    struct PendingLoad {
        AdFormat format;
        std::string unitId;
        double due;
        bool filled;
        LoadDone done;
        bool finished = false;
    };
    struct ShowFailure {
        std::shared_ptr<AdLocal> ad;
        AdError error;
    };

    double now() const;
    void request(AdFormat format, const std::string& unitId, const char* orientation,
                 LoadDone done);
    void completeDueLoads();
    void complete(PendingLoad load);
    void deliverShowFailures();
    void open();
    void advance();
    void close();
    void presented(AdPresentation event);

    engine::World& engine_;
    Config config_;
    engine::Random fill_;
    std::vector<PendingLoad> loads_;
    std::vector<std::function<void()>> readyCalls_;
    std::vector<ShowFailure> showFailures_;
    std::vector<std::function<void(AppState)>> appStateListeners_;
    std::vector<std::function<void(AdPresentation)>> presentationListeners_;
    AppState appState_ = AppState::Foreground;

    // The ad on screen: waiting for the pump to open it, then up until it closes.
    std::shared_ptr<AdLocal> showing_;
    bool opened_ = false;
    double openedAt_ = 0.0;
    bool rewardGranted_ = false;
    bool closeRequested_ = false;

    engine::Ref<TestAdCreative> creative_;
    engine::Ref<ApplicationStateRelay> relay_;
    engine::Subscription pump_;
    // Ads the game holds and the creative's close button may call in after this is gone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace quenzo

// LaunchAds: the full-screen ad shown while the game starts, and the hub of the ad controllers.
//
// A loading canvas covers the screen while one interstitial (launch mode 1) or app-open ad
// (mode 2) is loaded and shown, or until the stored time-out runs out; whatever happens the
// launch flow ends in HideLoadingCanvas, which removes the canvas and switches on the objects
// that carry the interstitial and resume-ad controllers. The other ad controllers read
// currentAppState before they show anything, and reuse CheckInternetConnection.
//
// One instance for the whole run (kept across scene loads; a second copy destroys its own
// object on creation). On creation it writes the first-run defaults, starts the host's home-key
// listener and initialises the ad network. Its own start runs the launch flow only once the
// player has accepted the privacy terms ("PrivacyPolicy" is 1); on a first run the consent
// gate starts it on accept.
//
// It holds the run's FullScreenAds, through which every ad controller shows its ad, so only one is
// ever up; a launch ad that cannot be shown (another is up) ends the flow like any other outcome.
// Until the resume-ad controller exists, it keeps the game paused while the focus is away or an
// ad is up, and spends a home-key exit that no resume controller could answer. A launch ad that
// loads while the player is away waits for the return with the countdown still running, so the
// flow always ends within the time-out and an ad's length; a later flow's ad that comes after the
// countdown has run out is not shown.
//
// Every ad network callback arrives on the main thread; the countdown, HidePanel and the
// connectivity check are routines on real time, so a time scale of 0 does not hold them up.
#pragma once

#include "ads/FullScreenAds.h"
#include "ads/LatestAdLoad.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/Ad.h"
#include "platform/AdSdk.h"
#include "platform/JavaBridge.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzo {

namespace engine {
class SceneObject;
}

class LaunchAds : public engine::Component {
public:
    enum class AdShowType { Release = 0, Testing = 1 };
    enum class CurrentAppState { Foreground = 0, Background = 1 };
    enum class GameOrientation { Portrait = 0, Landscape = 1 };
    using Clock = std::chrono::system_clock;

    // The live controller; the single-instance guard.
    static engine::Ref<LaunchAds> instance;
    // The run's owner of "a full-screen ad is up", which every ad controller shows through; null
    // while no launch controller lives.
    static FullScreenAds* fullScreenAds();

    // ---- Set by the scene -------------------------------------------------------------------
    std::string AndroidInterstitialAdUnitId;
    std::string IosInterstitialAdUnitId;  // not read on this platform
    std::string AndroidAppOpenAdUnitId;
    std::string IosAppOpenAdUnitId;  // not read on this platform
    // The full-screen loading cover; may be empty.
    engine::Ref<engine::SceneObject> LoadingCanvas;
    AdShowType adShowType = AdShowType::Release;

    // ---- State --------------------------------------------------------------------------------
    // The countdown; once set it stays set, so a second launch flow starts no second countdown.
    engine::RoutineHandle adLoadWaitingRoutine;
    // A countdown was started: one that ended inside the call that started it (a time-out of 0
    // or less) leaves no handle behind, yet counts as set.
    bool countdownStarted = false;
    std::shared_ptr<Ad> interstitial;
    // A loaded app-open ad older than this is stale.
    std::chrono::hours APPOPEN_TIMEOUT{4};
    Clock::time_point appOpenExpireTime{};
    std::shared_ptr<Ad> appOpenAd;
    bool isShowingAppOpenAd = false;
    CurrentAppState currentAppState = CurrentAppState::Foreground;
    GameOrientation gameOrientation = GameOrientation::Portrait;
    // The host activity, read on creation.
    JavaHandle currentActivity;
    // Switched on when the launch flow ends; they carry the interstitial and resume-ad
    // controllers.
    engine::Ref<engine::SceneObject> interstitialAds;
    engine::Ref<engine::SceneObject> AppOpen;

    // No app-open ad is up, one is held, and it is not stale.
    bool IsAppOpenAdAvailable() const;

    // ---- The launch flow ---------------------------------------------------------------------
    void ShowLaunchAd();
    // Reports connectivity to `callback`: at once when the platform reports any reachability,
    // otherwise after one GET of the connectivity probe address.
    engine::Routine CheckInternetConnection(std::function<void(bool)> callback);
    // Ends the launch flow; may run more than once.
    void HideLoadingCanvas();
    void RequestInterstitial();
    void RequestAndLoadAppOpenAd();
    void ShowAppOpenAd();
    void ActivateTimer();
    engine::Routine StartCountdownTimer(float maxDurationInSec);
    // Removes the loading cover 1.5 s after a launch ad has opened.
    engine::Routine HidePanel();
    void ResumeZentra();
    void OnAppStateChanged(AppState state);
    void CallHomeButtonListener();

    // ---- Ad network callbacks ----------------------------------------------------------------
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const AdError& error);
    void HandleOnAdOpening();
    void HandleOnAdClosed();
    void HandleAdPaidEvent(const AdValue& adValue);
    void OnAppOpenAdLoad(std::shared_ptr<Ad> ad, std::optional<AdError> error);

protected:
    void onCreate() override;
    void onStart() override;
    void onFocus(bool hasFocus) override;

private:
    // The stored launch mode: 1 interstitial, 2 app-open, anything else none.
    int launchMode();
    void decide(bool connected);
    void stopCountdown();
    // The host calls raise when the host is missing; the flow goes on without them.
    void callHost(const char* what, const std::function<void()>& call);

    // Shows the launch interstitial through the run's owner of the screen.
    void showInterstitial();
    // The countdown has run out before this launch ad came (a later flow's ad): it is not shown.
    bool tooLate() const;
    // Ends the flow when a launch ad cannot be shown (another full-screen ad is up).
    void showRefused(const char* what);

    AdSdk* sdk_ = nullptr;
    FullScreenAds screen_;
    bool countdownRanOut_ = false;
    // A newer request replaces an older one still loading, for each launch format: only the
    // newest launch flow's ad counts.
    LatestAdLoad interstitialLoad_;
    LatestAdLoad appOpenLoad_;
};

}  // namespace quenzo

// AppOpenAds: the app-open ad shown when the player comes back after leaving with the home key.
//
// It keeps one app-open ad loaded in advance. When the game regains the focus it asks the host
// activity whether the player had pressed the home key; only then does it raise its loading cover
// for one second of real time and show the ad. A return without a home-key exit (from an
// interstitial or a rewarded video, whose own screens take the focus) shows nothing. The stored
// switch "AppResumeAppOpenAdStatusInRemoteConfig" (1 by default, rewritten by the remote
// configuration) turns the feature off at 0 or less: no load, no cover, the held ad kept.
//
// It also handles the focus changes once it exists (LaunchAds does before), through the run's
// FullScreenAds: the time scale is 0 and all audio is paused while the game has no focus or a
// full-screen ad is up, and a return that comes while an ad is up is answered once that ad has
// closed and given the focus back. Its ad is shown through FullScreenAds too; one refused there
// (another ad came up during the cover's second) waits for the next home-key return.
//
// LaunchAds switches its object on when the launch flow ends, so it is created only then; one
// instance for the whole run. Every ad network callback arrives on the main thread; the cover's
// wait is on real time, since the time scale is 0 whenever the focus is away.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/Ad.h"
#include "platform/JavaBridge.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzo {

namespace engine {
class SceneObject;
}

class AdSdk;

class AppOpenAds : public engine::Component {
public:
    enum class AdShowType { Release = 0, Testing = 1 };
    enum class AdRequestStatus { OnStart = 0, AdRequested = 1, AdRequestCompleted = 2 };

    // The live controller; LaunchAds hands the focus handling over once it is set.
    static engine::Ref<AppOpenAds> instance;

    // ---- Set by the scene -------------------------------------------------------------------
    std::string AndroidAppOpenAdUnitId;
    std::string IosAppOpenAdUnitId;  // not read on this platform
    // The cover raised for one second before the ad; may be empty.
    engine::Ref<engine::SceneObject> loadingCanvas;
    AdShowType adShowType = AdShowType::Release;

    // ---- State --------------------------------------------------------------------------------
    AdRequestStatus adRequestStatus = AdRequestStatus::OnStart;
    // The preloaded ad.
    std::shared_ptr<Ad> appOpenAd;
    JavaHandle currentActivity;  // kept for the host; not read

    // An ad is held (this controller has no expiry).
    bool IsAppOpenAdAvailable() const { return appOpenAd != nullptr; }

    // Loads the next ad, unless the switch is off, a load is in flight or an ad is held.
    void RequestAndLoadAppOpenAd();
    // Shows the held ad, when the launch controller reports the game in the foreground.
    void ShowAppOpenAd();
    // The cover for one second of real time, then the ad.
    engine::Routine ShowAppOpenAdWithLoading();
    // The host's home-key flag; false (logged) when the host cannot be asked.
    bool GetIsHomeButtonPressed();
    void ResetIsHomeButtonPressed();
    void ResumeZentra();
    // Takes the cover down.
    void HidePanel();

protected:
    void onCreate() override;
    void onStart() override;
    void onFocus(bool hasFocus) override;

private:
    // The stored switch is on.
    bool switchedOn();
    void OnAppOpenAdLoad(std::shared_ptr<Ad> ad, std::optional<AdError> error);
    void HandleAdDismissed();
    void HandleAdFailedToPresent(const AdError& error);
    void HandleAdPaid(const AdValue& adValue);
    // Destroys the held ad and lets it go.
    void discardAd();
    void callHost(const char* what, const std::function<void()>& call);

    AdSdk* sdk_ = nullptr;
    // The cover routine is running: a second return within its second starts no second one.
    bool coverRoutineRunning_ = false;
    // The held ad is on screen, from show() until it is dismissed or fails to present: a player
    // who leaves with the home key meanwhile comes back to it, not to a second one.
    bool adOnScreen_ = false;
};

}  // namespace quenzo

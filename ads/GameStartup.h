// GameStartup: a launch-ad gate in the menu that waits for the remote values.
//
// After every configuration cycle of the remote-configuration controller it copies the remote
// value "launchad" to "LaunchAdTrigger" and raises OnLaunchAdStatusSet. What listens is up to the
// scene; LaunchAd, when called, removes the loading canvas (trigger 0 or less) or loads one
// interstitial and shows it over the canvas, provided the canvas is still up and the
// cross-promotion controller is not paused. No time-out, no test units, no revenue.
//
// Before the player has accepted the privacy terms LaunchAd requests nothing; it waits for the
// consent gate's ConsentGiven.
//
// An interstitial that arrives while the canvas is up but cannot be shown yet (the cross-promotion
// controller is paused: the player is away, or another full-screen ad has the focus) is held and
// shown once the controller is back; when nothing can ever let it show (no cross-promotion
// controller, the interstitial gone) the canvas is removed, so it never stays up with nothing
// left to remove it. A show the network refuses removes the canvas as well.
//
// The first gate becomes `instance` and stays for the whole run; a copy made by loading the menu
// again removes its own canvas at once but stays and subscribes as well. Main thread only (the
// remote-configuration controller and the ad network call in on it).
#pragma once

#include "ads/LatestAdLoad.h"
#include "ads/RemoteConfigSucessEventAssignReward.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/Ad.h"
#include "platform/AdSdk.h"

#include <memory>
#include <string>

namespace quenzo {

namespace engine {
class SceneObject;
}

class FirebaseController;

class GameStartup : public engine::Component {
public:
    enum class AdRequestStatus { Request = 0, Pause = 1, Success = 2, Failed = 3 };

    // The first gate created.
    static engine::Ref<GameStartup> instance;

    // ---- Set by the scene -------------------------------------------------------------------
    std::string LaunchAdUnitId;
    std::shared_ptr<Ad> interstitial;
    // The loading cover this gate removes.
    engine::Ref<engine::SceneObject> LoadingCanvas;
    AdRequestStatus AdCurrentStatus = AdRequestStatus::Request;
    engine::Ref<FirebaseController> firebaseController;
    // Raised after "LaunchAdTrigger" was written.
    RemoteConfigSucessEventAssignReward OnLaunchAdStatusSet;

    void OnLaunchAdStatusFetched();
    // Removes the canvas or requests the interstitial, by "LaunchAdTrigger".
    void LaunchAd();
    // The player has accepted the privacy terms: a LaunchAd that waited for it goes ahead.
    void ConsentGiven();
    void RequestInterstitial();
    void HideLoadingCanvas();

    // ---- Ad network callbacks ----------------------------------------------------------------
    void HandleOnAdLoaded();
    void HandleOnAdFailedToLoad(const AdError& error);
    void HandleOnAdClosed();

protected:
    void onCreate() override;
    void onStart() override;

private:
    // Every condition to show the interstitial over the canvas holds.
    bool canShowNow() const;
    void show();
    // Waits for a held interstitial's chance to show; ends with the canvas removed otherwise.
    engine::Routine HoldInterstitial(std::shared_ptr<Ad> held);

    AdSdk* sdk_ = nullptr;
    // A newer request replaces an older one still loading.
    LatestAdLoad interstitialLoad_;
    engine::RoutineHandle holding_;
    // LaunchAd came before the privacy terms were accepted.
    bool waitingForConsent_ = false;
};

}  // namespace quenzo

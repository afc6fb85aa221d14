// InterstitialAds: the interstitial shown at every game over.
//
// It keeps one interstitial loaded and shows it when the game controller's results are up
// (GameManager::GameCompleted calls ShowInterstitialAd). There is no frequency cap: every game
// over with a loaded ad shows one, and after it closes the next one is requested at once. Nothing
// is requested again after a failed load, so then no interstitial comes for the rest of the run.
// Nothing is shown while the launch controller reports the game in the background; the ad stays
// for the next game over.
//
// LaunchAds switches its object on when the launch flow ends, so it exists only from then on; one
// instance for the whole run. Every ad network callback arrives on the main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/PlayAds.h"
#include "platform/Ad.h"

#include <memory>
#include <optional>
#include <string>

namespace quenzo {

class AdSdk;

class InterstitialAds : public engine::Component, public PlayAds::Interstitial {
public:
    enum class AdShowType { Release = 0, Testing = 1 };
    enum class AdRequestStatus { OnStart = 0, AdRequesting = 1, AdRequestCompleted = 2 };

    // The live controller; the play scene hands it to the game controller for the game over.
    static engine::Ref<InterstitialAds> instance;

    // ---- Set by the scene -------------------------------------------------------------------
    std::string AndroidInterstitialAdUnitId;
    std::string IosInterstitialAdUnitId;  // not read on this platform
    AdShowType adShowType = AdShowType::Release;

    // ---- State --------------------------------------------------------------------------------
    AdRequestStatus adRequestStatus = AdRequestStatus::OnStart;
    // The held ad; loaded from its load until it is shown.
    std::shared_ptr<Ad> interstitial;

    // At game over: shows the held ad when it is loaded and the game is in the foreground.
    void ShowInterstitialAd() override;
    // Loads the next ad, unless a load is in flight or a loaded ad is held.
    void RequestInterstitial();
    bool IsAdLoaded() const;
    void ResumeZentra();

    // ---- Ad network callbacks ----------------------------------------------------------------
    void HandleInterstitialLoaded();
    void HandleInterstitialFailedToLoad(const AdError& error);
    void HandleInterstitialOpened();
    void HandleInterstitialFailedToShow(const AdError& error);
    void HandleInterstitialClosed();
    void HandleAdPaidEvent(const AdValue& adValue);

protected:
    void onCreate() override;
    void onStart() override;

private:
    void OnInterstitialLoad(std::shared_ptr<Ad> ad, std::optional<AdError> error);

    AdSdk* sdk_ = nullptr;
};

}  // namespace quenzo

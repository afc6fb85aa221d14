// RewardVideoAds: keeps one rewarded video loaded for the continue and shows it on request.
//
// The game controller's watch-video control (GameManager::ClickOnWatchVideo) calls
// ShowRewardedVideo. With no video held it checks the connection and loads one; with one still
// loading it only checks the connection. A video closed after its reward asks the game for the
// continue by writing 1 to "videoAdd", which the game controller's next frame turns into one
// RewardedContinueGamePlay; one closed early closes the promotion pop-up and leaves the game
// over. Either way the next video is requested at once. No video is asked for before the player
// has accepted the privacy terms (the first request waits for the accept), and one is shown only
// through the run's FullScreenAds, never over another full-screen ad.
//
// One instance for the whole run (kept across scene loads; a second copy destroys its own object
// on creation). Every ad network callback arrives on the main thread; the decision after a close
// waits for the end of the frame, so the close is fully handled first.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "gameplay/PlayAds.h"
#include "platform/Ad.h"
#include "platform/AdSdk.h"

#include <memory>
#include <string>

namespace quenzo {

class RewardVideoAds : public engine::Component, public PlayAds::RewardedVideo {
public:
    enum class AdShowType { Release = 0, Testing = 1 };
    enum class AdRequestStatus { OnStart = 0, AdRequesting = 1, AdRequestCompleted = 2 };

    // The live controller; the play scene hands it to the game controller's watch-video control.
    static engine::Ref<RewardVideoAds> instance;

    // ---- Set by the scene -------------------------------------------------------------------
    std::string AndroidRewardVideoAdUnitId;
    std::string IosRewardVideoAdUnitId;  // not read on this platform
    AdShowType adShowType = AdShowType::Release;

    // ---- State --------------------------------------------------------------------------------
    std::shared_ptr<Ad> rewardedAd;
    AdRequestStatus adRequestStatus = AdRequestStatus::OnStart;

    // Shows the held video, or checks the connection and loads one.
    void ShowRewardedVideo() override;
    // Loads a video unless one is held or a request is in flight.
    void RequestRewardedAd();
    bool IsRewardedAdLoaded() const;
    void ResumeZentra();

    // ---- Ad network callbacks ----------------------------------------------------------------
    void HandleRewardBasedVideoLoaded();
    void HandleRewardBasedVideoFailedToLoad(const AdError& error);
    void HandleRewardBasedVideoOpened();
    void HandleRewardBasedVideoFailedToShow(const AdError& error);
    void HandleRewardBasedVideoRewarded(const AdReward& reward);
    void HandleRewardBasedVideoClosed();
    void HandleAdPaidEvent(const AdValue& adValue);

protected:
    void onCreate() override;
    void onStart() override;

private:
    // At the end of the frame of a close: the continue when the reward came, else the game
    // stays over.
    engine::Routine AfterVideoClosed(bool rewarded);
    // The first request, once the player has accepted the privacy terms.
    engine::Routine RequestAfterConsent();
    void subscribe(Ad& ad);

    AdSdk* sdk_ = nullptr;
    // A video is on its way: held, not loaded yet. Let go of, its answer is dropped.
    bool loading_ = false;
    // The shown video earned its reward; cleared when the next one is shown.
    bool rewardEarned_ = false;
};

}  // namespace quenzo

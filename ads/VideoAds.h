// VideoAds: a second rewarded-video controller that makes the game decision itself.
//
// It keeps one video loaded for a fixed identifier and shows it when a control bound in the
// scene calls ShowRewardVideo; with nothing loaded it asks for one and tells the player with a
// toast. At the end of the frame in which the video closed it either continues the lost game
// (the reward came) or closes the promotion pop-up and leaves the game over, then asks for the
// next video. Like the other controllers it asks for nothing before the player has accepted the
// privacy terms and shows its video only through the run's FullScreenAds.
//
// One instance for the whole run (kept across scene loads; a second copy destroys its own object
// on creation). Every ad network callback arrives on the main thread.
#pragma once

#include "ads/LatestAdLoad.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "platform/Ad.h"
#include "platform/AdSdk.h"

#include <memory>
#include <string>

namespace quenzo {

class VideoAds : public engine::Component {
public:
    enum class AdRequestStatus { AdRequesting = 0, AdFailedToLoad = 1, AdLoaded = 2, AdClosed = 3 };

    // Every build asks for its video with this identifier.
    static constexpr const char* kVideoIdentifier = "ca-app-pub-5061729384051627~7182930465";

    // The live controller.
    static engine::Ref<VideoAds> instance;

    // ---- State --------------------------------------------------------------------------------
    std::shared_ptr<Ad> rewardedAd;
    AdRequestStatus adRequestStatus = AdRequestStatus::AdRequesting;
    // The reward came for the video on screen; cleared once its close is handled.
    bool isRewarded = false;

    // For a control in the scene: shows the loaded video, or asks for one with a toast.
    void ShowRewardVideo();
    // Asks for a video again whatever the status says.
    void RequestVideoAdOnLaunchAdFinished();
    void RequestRewardBasedVideo();
    // The reward's effect: the lost game continues.
    void UserEarnedReward();
    // Decides at the end of the frame of a close.
    engine::Routine OnADClosed();
    // The first request, once the player has accepted the privacy terms.
    engine::Routine RequestAfterConsent();
    void makeToast(const std::string& text, int length);

    // ---- Ad network callbacks ----------------------------------------------------------------
    void HandleOnAdLoaded();
    void HandleOnAdOpening();
    void HandleUserEarnedReward(const AdReward& reward);
    void HandleOnAdClosed();

protected:
    void onCreate() override;

private:
    AdSdk* sdk_ = nullptr;
    // Only the newest request's video is kept.
    LatestAdLoad load_;
};

}  // namespace quenzo

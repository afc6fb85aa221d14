/*
 * Loads rewarded videos and turns each close into a decision about the lost game. The first
 * request, a show with nothing ready and the end of each close all go through
 * `RequestRewardBasedVideo`, which a status of AdLoaded turns away. A close therefore moves the
 * status on before the routine it starts asks for the next video. `isRewarded` carries the reward
 * from its own event to that routine, which clears it after use.
 */
#include "ads/VideoAds.h"

#include "ads/LaunchAds.h"
#include "ads/PrivacyConsent.h"
#include "crosspromo/StreamVideo.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/android/AndroidToastBridge.h"

#include <exception>

namespace quenzo {

using engine::Log;

engine::Ref<VideoAds> VideoAds::instance;

void VideoAds::onCreate() {
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
    // Nothing is in flight yet, but this value does not hold back the first request; AdLoaded
    // alone would.
    adRequestStatus = AdRequestStatus::AdRequesting;
    sdk_ = engine().services().find<AdSdk>();
    if (sdk_ == nullptr) {
        Log::error("[ads] this run has no ad network; VideoAds has no videos");
    }
    // Started even without a network: `RequestRewardBasedVideo` then stops at its null test.
    startRoutine(RequestAfterConsent());
}

engine::Routine VideoAds::RequestAfterConsent() {
    const PreferenceStore& store = service<PreferenceStore>();
    if (!PrivacyConsent::given(store)) {
        // The predicate reads the store by reference for as long as the routine waits, so the
        // store must outlive it.
        engine::Wait accepted =
            engine::waitUntil([&store] { return PrivacyConsent::given(store); });
        co_await accepted;
    }
    RequestRewardBasedVideo();
}

// ---- Loading -------------------------------------------------------------------------------

void VideoAds::RequestVideoAdOnLaunchAdFinished() {
    // Overwriting AdLoaded lifts the guard in the next call. A video already held stays in place
    // until its replacement arrives.
    adRequestStatus = AdRequestStatus::AdRequesting;
    RequestRewardBasedVideo();
}

void VideoAds::RequestRewardBasedVideo() {
    Log::info("VideoAds: RequestRewardBasedVideo, status {}", static_cast<int>(adRequestStatus));
    // A request still in flight does not stop a new one; `load_` then decides whose video is kept.
    if (adRequestStatus == AdRequestStatus::AdLoaded) {
        return;
    }
    Log::info("New video rewardedAd requesting...");
    if (sdk_ == nullptr) {
        return;
    }
    // Repeated here because a control in the scene can lead to this point before the accept.
    if (!PrivacyConsent::given(service<PreferenceStore>())) {
        Log::info("[ads] VideoAds: no video is asked for before the privacy terms are accepted");
        return;
    }
    // A new request replaces the video held, as a new ad object would; a failed load is not
    // listened to.
    load_.load(sdk_, engine().mainThread(), AdFormat::Rewarded, kVideoIdentifier,
               [this](std::shared_ptr<Ad> ad) {
                   // The events check this reference before each call, so one that arrives after
                   // the controller is gone does nothing.
                   const engine::Ref<VideoAds> self(this);
                   ad->events.opened = [self] {
                       if (self) {
                           self->HandleOnAdOpening();
                       }
                   };
                   ad->events.reward = [self](const AdReward& reward) {
                       if (self) {
                           self->HandleUserEarnedReward(reward);
                       }
                   };
                   ad->events.closed = [self] {
                       if (self) {
                           self->HandleOnAdClosed();
                       }
                   };
                   // The previous video is destroyed before its handle is overwritten; the
                   // comparison keeps the new one from being destroyed if both are the same
                   // object.
                   if (rewardedAd && rewardedAd != ad) {
                       rewardedAd->destroy();
                   }
                   rewardedAd = std::move(ad);
                   // Called after the video is stored, so AdLoaded is not set before `rewardedAd`
                   // holds it. The events are set earlier because the move empties `ad`.
                   HandleOnAdLoaded();
               });
    Log::info("VideoAds: video requested");
}

// ---- Showing -------------------------------------------------------------------------------

void VideoAds::ShowRewardVideo() {
    Log::info("VideoAds: ShowRewardVideo");
    if (rewardedAd && rewardedAd->canShow()) {
        // With no screen to show on, the video stays held and no toast appears.
        if (FullScreenAds* screen = LaunchAds::fullScreenAds()) {
            screen->show(*rewardedAd, "VideoAds");
        } else {
            Log::warning("[ads] VideoAds: no launch controller; the video is not shown");
        }
        return;
    }
    // The toast follows whether or not this request goes out: it can be turned away by the status,
    // a missing network or the missing accept.
    RequestRewardBasedVideo();
    makeToast("Video Not Loaded!. Make sure your WiFi or data is on and try again.", 1);
}

void VideoAds::makeToast(const std::string& text, int length) {
    // A toast that fails is logged and does not disturb the caller.
    try {
        AndroidToastBridge::makeToast(engine(), text, length);
    } catch (const std::exception& error) {
        Log::exception("[ads] VideoAds: toast failed: {}", error.what());
    }
}

// ---- Ad network callbacks ------------------------------------------------------------------

void VideoAds::HandleOnAdLoaded() {
    adRequestStatus = AdRequestStatus::AdLoaded;
}

void VideoAds::HandleOnAdOpening() {
    Log::info("VideoAds: video opening");
}

void VideoAds::HandleUserEarnedReward(const AdReward& /*reward*/) {
    Log::info("HandleUserEarnedReward...");
    // Kept until the close is handled; the reward's amount and type play no part.
    isRewarded = true;
}

void VideoAds::HandleOnAdClosed() {
    // Replaces AdLoaded, which would otherwise make the request at the end of `OnADClosed` return
    // early.
    adRequestStatus = AdRequestStatus::AdClosed;
    startRoutine(OnADClosed());
    Log::info("VideoAds: video closed");
}

engine::Routine VideoAds::OnADClosed() {
    co_await engine::endOfFrame();
    if (isRewarded) {
        UserEarnedReward();
    } else {
        StreamVideo* popup = StreamVideo::instance.get();
        const engine::Button* promotion =
            popup != nullptr ? popup->VideoPromoButton.get() : nullptr;
        // The pop-up is hidden only if its promotion button is really visible, meaning that its
        // parents are active too. A missing pop-up or button skips this step, and the game over
        // below still follows.
        if (promotion != nullptr && promotion->sceneObject().activeInHierarchy()) {
            popup->HideCrossPromotionVideoPopupUI(true);
        }
        Log::info("Gameover called from Reward video ad closed...!!!");
        if (GameManager* game = GameManager::gameManagerInstance.get()) {
            game->GameOver();
        }
    }
    // Cleared after the decision and before the next request, so one reward continues the game
    // once.
    isRewarded = false;
    RequestRewardBasedVideo();
}

void VideoAds::UserEarnedReward() {
    // Without a live game controller the reward has no effect.
    if (GameManager* game = GameManager::gameManagerInstance.get()) {
        game->RewardedContinueGamePlay();
    }
}

}  // namespace quenzo

/*
 * Carries one rewarded video at a time from request to close. `adRequestStatus` turns a second
 * request away while one is unanswered, and `loading_` records whether that answer is still
 * wanted. Once loaded, the video reports back through the closures set in `subscribe`: the reward
 * event merely raises `rewardEarned_`, and the close event reads that flag, starts the
 * end-of-frame decision and requests the next video. `onCreate` has to run first, because it finds
 * the network that requests go through.
 */
#include "ads/RewardVideoAds.h"

#include "ads/LaunchAds.h"
#include "ads/PrivacyConsent.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/android/HostActivityBridge.h"

#include <exception>

namespace quenzo {

using engine::Log;

engine::Ref<RewardVideoAds> RewardVideoAds::instance;

// ---- Life cycle ----------------------------------------------------------------------------

void RewardVideoAds::onCreate() {
    // The copy that loses the claim returns before looking up the network, so its `sdk_` stays
    // null and a request made on it ends without loading.
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
    adRequestStatus = AdRequestStatus::OnStart;
    sdk_ = engine().services().find<AdSdk>();
    // The instance stays claimed without a network; `RequestRewardedAd` tests `sdk_` again, so
    // later calls end quietly there.
    if (sdk_ == nullptr) {
        Log::error("[ads] this run has no ad network; no rewarded videos");
        return;
    }
    sdk_->initialize({});
}

void RewardVideoAds::onStart() {
    // A copy that destroyed itself on creation is still around until the frame ends.
    if (instance.get() != this) {
        return;
    }
    // A routine, because the wait for the accept can span many frames.
    startRoutine(RequestAfterConsent());
}

engine::Routine RewardVideoAds::RequestAfterConsent() {
    // The predicate below refers to this same store while the routine is suspended, so the store
    // must outlive the wait. If the terms were already accepted, the wait is skipped.
    const PreferenceStore& store = service<PreferenceStore>();
    if (!PrivacyConsent::given(store)) {
        engine::Wait accepted =
            engine::waitUntil([&store] { return PrivacyConsent::given(store); });
        co_await accepted;
    }
    RequestRewardedAd();
}

// ---- Loading -------------------------------------------------------------------------------

void RewardVideoAds::RequestRewardedAd() {
    // The status is tested rather than `loading_`, which turns false as soon as a load is let go
    // of, although its answer is still due. A held video blocks the request even if it cannot be
    // shown at the moment. After a failed load neither condition holds, so a new request passes.
    if (adRequestStatus == AdRequestStatus::AdRequesting || rewardedAd) {
        return;
    }
    if (sdk_ == nullptr) {
        return;
    }
    // Checked here as well as in the routine, because `ShowRewardedVideo` can lead here before the
    // accept. Returning before the status changes leaves the later first request free to go out.
    if (!PrivacyConsent::given(service<PreferenceStore>())) {
        Log::info(
            "[ads] RewardVideoAds: no video is asked for before the privacy terms are "
            "accepted");
        return;
    }
    const std::string unit = adShowType == AdShowType::Release
                                 ? AndroidRewardVideoAdUnitId
                                 : sdk_->testUnitId(AdFormat::Rewarded);
    // Both marks are set before the call. Were the answer to come before `load` returns, setting
    // them afterwards would overwrite its result and block later requests.
    adRequestStatus = AdRequestStatus::AdRequesting;
    loading_ = true;
    sdk_->load(AdFormat::Rewarded, unit,
               [self = engine::Ref<RewardVideoAds>(this)](std::shared_ptr<Ad> ad,
                                                          std::optional<AdError> error) {
                   RewardVideoAds* live = self.get();
                   // The controller can be gone by the time the answer comes. Nobody is left to
                   // show the video, so it is destroyed here.
                   if (live == nullptr) {
                       if (ad) {
                           ad->destroy();
                       }
                       return;
                   }
                   // A load let go while it was in flight still ends the request (no other
                   // starts meanwhile), but its video is never shown.
                   const bool abandoned = !live->loading_;
                   live->loading_ = false;
                   if (!ad) {
                       // A null ad is what counts as failure; the error may be absent, and a
                       // default one then stands in for it.
                       live->HandleRewardBasedVideoFailedToLoad(error.value_or(AdError{}));
                       return;
                   }
                   if (abandoned) {
                       ad->destroy();
                   } else {
                       // Must come before the move on the next line, which leaves `ad` null.
                       live->subscribe(*ad);
                       live->rewardedAd = std::move(ad);
                   }
                   // Reached for an abandoned video too: the status becomes AdRequestCompleted
                   // while `rewardedAd` stays empty, so the next request can start.
                   live->HandleRewardBasedVideoLoaded();
               });
}

// The closures hold a checked reference instead of `this`, so an event that arrives after the
// controller is destroyed does nothing.
void RewardVideoAds::subscribe(Ad& ad) {
    const engine::Ref<RewardVideoAds> self(this);
    ad.events.opened = [self] {
        if (self) {
            self->HandleRewardBasedVideoOpened();
        }
    };
    ad.events.failedToShow = [self](const AdError& error) {
        if (self) {
            self->HandleRewardBasedVideoFailedToShow(error);
        }
    };
    ad.events.reward = [self](const AdReward& reward) {
        if (self) {
            self->HandleRewardBasedVideoRewarded(reward);
        }
    };
    ad.events.closed = [self] {
        if (self) {
            self->HandleRewardBasedVideoClosed();
        }
    };
    ad.events.paid = [self](const AdValue& value) {
        if (self) {
            self->HandleAdPaidEvent(value);
        }
    };
}

bool RewardVideoAds::IsRewardedAdLoaded() const {
    return rewardedAd != nullptr && rewardedAd->canShow();
}

// ---- Showing -------------------------------------------------------------------------------

void RewardVideoAds::ShowRewardedVideo() {
    // The launch controller supplies both the connection check and the full-screen display, so
    // without it the call does nothing. Otherwise there are three ways on: nothing held or loading
    // starts a load, a showable video is shown, and anything else just checks the connection. A
    // call that starts a load does not show its video; that takes another call once it has
    // arrived.
    LaunchAds* launch = LaunchAds::instance.get();
    if (launch == nullptr) {
        return;
    }
    Log::info("RewardVideoAds: ShowRewardedVideo");
    if (!rewardedAd && !loading_) {
        Log::info("Reward video is null");
        startRoutine(launch->CheckInternetConnection([this](bool connected) {
            if (connected) {
                Log::info("entered rewardedAd is null & internet is present so loading video");
                // Emptied first, since a held video would make `RequestRewardedAd` return at once.
                rewardedAd.reset();
                RequestRewardedAd();
            } else {
                Log::info("Internet Not Available");
                rewardedAd.reset();
            }
        }));
        return;
    }
    if (IsRewardedAdLoaded()) {
        // The video stays held, so a later call can still show it.
        if (launch->currentAppState == LaunchAds::CurrentAppState::Background) {
            return;
        }
        Log::info("Showing reward video");
        // Cleared before showing, so a reward left from an earlier video cannot count for this
        // one.
        rewardEarned_ = false;
        launch->fullScreenAds()->show(*rewardedAd, "RewardVideoAds");
        return;
    }
    Log::info("Reward video is not loaded");
    startRoutine(launch->CheckInternetConnection([this](bool connected) {
        if (connected) {
            Log::info("Internet is their video is loading");
            return;
        }
        Log::info("Internet Not Available");
        // Letting go of a video still loading: its answer only ends the request.
        loading_ = false;
        // This also drops a held video that cannot be shown, so the next call takes the loading
        // branch.
        rewardedAd.reset();
    }));
}

void RewardVideoAds::ResumeZentra() {
    // A failing host call is logged here and does not escape into the ad's opened event, which is
    // where this is called from.
    try {
        HostActivityBridge::ResumeZentra(engine());
    } catch (const std::exception& error) {
        Log::exception("[ads] RewardVideoAds: host call ResumeZentra failed: {}", error.what());
    }
}

// ---- Ad network callbacks ------------------------------------------------------------------

void RewardVideoAds::HandleRewardBasedVideoLoaded() {
    Log::info("HandleRewardBasedVideoLoaded event received");
    adRequestStatus = AdRequestStatus::AdRequestCompleted;
}

void RewardVideoAds::HandleRewardBasedVideoFailedToLoad(const AdError& error) {
    Log::info("HandleRewardBasedVideoFailedToLoad event received with message: {}",
              error.responseInfo());
    // Frees the way for another request but schedules none; the next `ShowRewardedVideo` with a
    // connection makes it.
    adRequestStatus = AdRequestStatus::AdRequestCompleted;
    rewardedAd.reset();
}

void RewardVideoAds::HandleRewardBasedVideoOpened() {
    Log::info("HandleRewardBasedVideoOpened event received");
    ResumeZentra();
}

void RewardVideoAds::HandleRewardBasedVideoFailedToShow(const AdError& error) {
    Log::info("HandleRewardBasedVideoFailedToShow event received with message: {}", error.message);
}

void RewardVideoAds::HandleRewardBasedVideoRewarded(const AdReward& reward) {
    Log::info("HandleRewardBasedVideoRewarded event received for {} {}", reward.amount,
              reward.type);
    // Amount and type are logged and otherwise ignored. The game is not touched until the video
    // closes.
    rewardEarned_ = true;
}

void RewardVideoAds::HandleRewardBasedVideoClosed() {
    Log::info("HandleRewardBasedVideoClosed event received");
    if (rewardedAd) {
        rewardedAd->destroy();
    }
    // Must be empty before `RequestRewardedAd` below, or its held-video guard would refuse the
    // next load.
    rewardedAd.reset();
    // The routine gets its own copy, because the flag is cleared here before the routine reaches
    // its decision at the end of the frame.
    const bool rewarded = rewardEarned_;
    rewardEarned_ = false;
    startRoutine(AfterVideoClosed(rewarded));
    RequestRewardedAd();
}

// The ad can already have been let go of when this event arrives; the adapter name is then logged
// as empty.
void RewardVideoAds::HandleAdPaidEvent(const AdValue& adValue) {
    // Rewarded videos report no revenue.
    Log::info("Rewarded video paid {} micros, precision {}, currency {}, adapter {}",
              adValue.micros, adPrecisionName(adValue.precision), adValue.currencyCode,
              rewardedAd ? rewardedAd->mediationAdapterClassName() : std::string());
}

engine::Routine RewardVideoAds::AfterVideoClosed(bool rewarded) {
    co_await engine::endOfFrame();
    // Looked up after the wait, so the decision applies to the game controller alive at the end of
    // the frame.
    GameManager* game = GameManager::gameManagerInstance.get();
    // Only a lost game is continued: a reward that comes back after the player left the round
    // (or the play scene) would otherwise re-place a ring in the next one.
    if (game == nullptr || !game->isGameOver) {
        Log::info("RewardVideoAds: video closed with no lost game to continue");
        co_return;
    }
    if (rewarded) {
        Log::info("RewardVideoAds: reward earned, the game continues");
        // Leaves a mark in the store instead of calling the game directly.
        service<PreferenceStore>().setInt("videoAdd", 1);
        co_return;
    }
    Log::info("Gameover called from Reward video ad closed...!!!");
    game->GameOver();
}

}  // namespace quenzo

#include "ads/GameStartup.h"

#include "ads/LaunchAds.h"
#include "ads/PrivacyConsent.h"
#include "crosspromo/CrossPromotionAds.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "platform/PreferenceStore.h"
#include "platform/RemoteConfigService.h"
#include "remoteconfig/FirebaseController.h"
#include "remoteconfig/RemoteInteger.h"

namespace quenzo {

using engine::Log;

engine::Ref<GameStartup> GameStartup::instance;

namespace {

bool isActive(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* live = object.get();
    return live != nullptr && live->activeInHierarchy();
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

void GameStartup::onCreate() {
    Log::info("GameStartup: created");
    sdk_ = engine().services().find<AdSdk>();
    if (!instance) {
        instance = this;
        engine().keepAcrossScenes(sceneObject());
        return;
    }
    HideLoadingCanvas();
    Log::info("GameStartup: a gate is already running; this copy removed its canvas");
}

void GameStartup::onStart() {
    if (!service<engine::System>().isNetworkReachable()) {
        HideLoadingCanvas();
        return;
    }
    FirebaseController* controller = firebaseController.get();
    if (controller == nullptr) {
        Log::warning("[ads] GameStartup: no remote-configuration controller to listen to");
        return;
    }
    controller->RemoteConfigSuccess.push_back([self = engine::Ref<GameStartup>(this)] {
        if (self) {
            self->OnLaunchAdStatusFetched();
        }
    });
}

// ---- The decision --------------------------------------------------------------------------

void GameStartup::OnLaunchAdStatusFetched() {
    RemoteConfigService* remote = engine().services().find<RemoteConfigService>();
    const std::string text = remote != nullptr ? remote->value("launchad") : std::string();
    Log::info("GameStartup: launchad {}", text);
    Log::info("GameStartup: launchad again {}", remote != nullptr ? remote->value("launchad") : "");
    if (text.empty()) {
        Log::error("data is null>>>>>> :>>> Launch Ad trigger");
        return;
    }
    Log::info("Launch String Value = {}", text);
    std::optional<int32_t> trigger = RemoteInteger::parse(text);
    if (!trigger) {
        Log::error("[ads] GameStartup: the remote value of \"launchad\" is not an integer");
        return;
    }
    service<PreferenceStore>().setInt("LaunchAdTrigger", *trigger);
    OnLaunchAdStatusSet.Invoke();
}

void GameStartup::LaunchAd() {
    Log::info("LaunchAd Triggered");
    // No ad of any kind before the player has accepted the privacy terms: like the launch
    // controller, the gate waits for the accept.
    if (!PrivacyConsent::given(service<PreferenceStore>())) {
        Log::info("GameStartup: waiting for the privacy terms to be accepted");
        waitingForConsent_ = true;
        return;
    }
    waitingForConsent_ = false;
    if (service<PreferenceStore>().getInt("LaunchAdTrigger") <= 0) {
        HideLoadingCanvas();
    } else {
        RequestInterstitial();
    }
}

void GameStartup::ConsentGiven() {
    if (waitingForConsent_) {
        LaunchAd();
    }
}

// ---- The interstitial ----------------------------------------------------------------------

void GameStartup::RequestInterstitial() {
    Log::info("GameStartup: RequestInterstitial");
    AdCurrentStatus = AdRequestStatus::Request;
    // The one held is let go of, not destroyed.
    interstitial.reset();
    interstitialLoad_.load(
        sdk_, engine().mainThread(), AdFormat::Interstitial, LaunchAdUnitId,
        [this](std::shared_ptr<Ad> ad) {
            const engine::Ref<GameStartup> self(this);
            ad->events.closed = [self] {
                if (self) {
                    self->HandleOnAdClosed();
                }
            };
            // A show the network refuses (another ad is up) would leave the canvas with nobody
            // to remove it.
            ad->events.failedToShow = [self](const AdError& failure) {
                if (self) {
                    Log::info("GameStartup: the interstitial failed to show: {}", failure.message);
                    self->HideLoadingCanvas();
                }
            };
            interstitial = std::move(ad);
            HandleOnAdLoaded();
        },
        [this](const AdError& error) { HandleOnAdFailedToLoad(error); });
}

bool GameStartup::canShowNow() const {
    const CrossPromotionAds* promotion = CrossPromotionAds::instance.get();
    const FullScreenAds* screen = LaunchAds::fullScreenAds();
    return interstitial && interstitial->canShow() && isActive(LoadingCanvas) &&
           promotion != nullptr && !promotion->isPaused && screen != nullptr && !screen->isUp();
}

void GameStartup::show() {
    if (LaunchAds::fullScreenAds()->show(*interstitial, "GameStartup")) {
        AdCurrentStatus = AdRequestStatus::Success;
    }
}

void GameStartup::HandleOnAdLoaded() {
    Log::info("AdLoaded  +++++   .");
    if (canShowNow()) {
        show();
        return;
    }
    // With the canvas already gone there is nothing to hold it up for.
    if (interstitial && interstitial->canShow() && isActive(LoadingCanvas)) {
        if (holding_) {
            stopRoutine(holding_);
        }
        holding_ = startRoutine(HoldInterstitial(interstitial));
    }
}

engine::Routine GameStartup::HoldInterstitial(std::shared_ptr<Ad> held) {
    Log::info("GameStartup: the interstitial waits for the game to come back");
    while (true) {
        co_await engine::nextFrame();
        if (interstitial != held || !isActive(LoadingCanvas)) {
            // A newer request, or the canvas went by other means: nothing left to do here.
            co_return;
        }
        if (canShowNow()) {
            show();
            co_return;
        }
        // Paused, the player is away (or another full-screen ad is up, which gives the focus
        // back when it closes): keep waiting. Without a cross-promotion controller, or with an
        // interstitial that can no longer show, nothing will ever let it show.
        if (CrossPromotionAds::instance.get() == nullptr || LaunchAds::fullScreenAds() == nullptr ||
            !held->canShow()) {
            break;
        }
    }
    Log::info("GameStartup: the interstitial cannot be shown; the canvas goes");
    HideLoadingCanvas();
}

void GameStartup::HandleOnAdFailedToLoad(const AdError& error) {
    Log::info("AdFailedToLoad  -----   .");
    Log::info("GameStartup: {}", error.responseInfo());
    AdCurrentStatus = AdRequestStatus::Failed;
    HideLoadingCanvas();
}

void GameStartup::HandleOnAdClosed() {
    Log::info("AdClosed  -----+++++   .");
    HideLoadingCanvas();
    if (interstitial) {
        interstitial->destroy();
    }
}

void GameStartup::HideLoadingCanvas() {
    Log::info("inside hide loading canvas");
    if (!isActive(LoadingCanvas)) {
        return;
    }
    if (interstitial) {
        interstitial->destroy();
    }
    LoadingCanvas->setActive(false);
}

}  // namespace quenzo

#include "ads/LaunchAds.h"

#include "ads/AdRevenueReporter.h"
#include "ads/AppOpenAds.h"
#include "ads/PrivacyConsent.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/net/HttpClient.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "platform/AdSdk.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "platform/android/HostActivityBridge.h"

#include <exception>

namespace quenzo {

using engine::Log;

engine::Ref<LaunchAds> LaunchAds::instance;

FullScreenAds* LaunchAds::fullScreenAds() {
    LaunchAds* live = instance.get();
    return live != nullptr ? &live->screen_ : nullptr;
}

namespace {

void setActive(const engine::Ref<engine::SceneObject>& object, bool active) {
    if (engine::SceneObject* live = object.get()) {
        live->setActive(active);
    }
}

// The probe only needs to get through; a body larger than this ends it as a network error.
constexpr std::size_t kProbeBodyLimit = 64 * 1024;
// A connectivity check that takes longer than this says as much as one that failed.
constexpr double kProbeSeconds = 10.0;

bool isActive(const engine::Ref<engine::SceneObject>& object) {
    const engine::SceneObject* live = object.get();
    return live != nullptr && live->activeInHierarchy();
}

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

void LaunchAds::onCreate() {
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
    // The desktop window keeps the screen awake by itself while it is open (the screen saver is
    // off for as long as a window of ours exists), so there is nothing to ask for here.

    PreferenceStore& store = service<PreferenceStore>();
    if (!store.hasKey("LaunchAdStatusInRemoteConfig")) {
        store.setInt("LaunchAdStatusInRemoteConfig", 1);
    }
    if (!store.hasKey("LaunchAdTimeoutInRemoteConfig")) {
        store.setInt("LaunchAdTimeoutInRemoteConfig", 15);
    }
    if (!store.hasKey("PrivacyPolicy")) {
        store.setInt("PrivacyPolicy", 15);
    }

    callHost("CurrentActivity",
             [this] { currentActivity = HostActivityBridge::CurrentActivity(engine()); });
    CallHomeButtonListener();

    sdk_ = engine().services().find<AdSdk>();
    if (sdk_ == nullptr) {
        Log::error("[ads] this run has no ad network; launch ads end at once");
        return;
    }
    screen_.listenTo(*sdk_);
    sdk_->initialize({});
}

void LaunchAds::onStart() {
    // A copy that destroyed itself on creation is still around until the frame ends.
    if (instance.get() != this) {
        return;
    }
    // No ad before the player has accepted the privacy terms: on a first run the consent gate
    // starts the flow when the player accepts.
    if (PrivacyConsent::given(service<PreferenceStore>())) {
        ShowLaunchAd();
    }
    if (sdk_ != nullptr) {
        sdk_->addAppStateListener([self = engine::Ref<LaunchAds>(this)](AppState state) {
            if (self) {
                self->OnAppStateChanged(state);
            }
        });
    }
}

void LaunchAds::onFocus(bool hasFocus) {
    if (instance.get() != this) {
        return;
    }
    // The resume-ad controller takes the pause over once it is part of the game; until then the
    // game and its sound stop here while the game has no focus or an ad is up.
    if (AppOpenAds::instance) {
        return;
    }
    // No resume controller can act on this return: a home-key exit before it is spent, so it
    // never forces a resume ad later.
    if (hasFocus) {
        callHost("ResetIsHomeButtonPressed",
                 [this] { HostActivityBridge::ResetIsHomeButtonPressed(engine()); });
    }
    screen_.focusChanged(engine(), hasFocus);
}

void LaunchAds::CallHomeButtonListener() {
    callHost("StartHomeButtonListner",
             [this] { HostActivityBridge::StartHomeButtonListner(engine(), currentActivity); });
}

void LaunchAds::callHost(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::exception("[ads] LaunchAds: host call {} failed: {}", what, error.what());
    }
}

int LaunchAds::launchMode() {
    return service<PreferenceStore>().getInt("LaunchAdStatusInRemoteConfig");
}

// ---- The launch flow -----------------------------------------------------------------------

void LaunchAds::ShowLaunchAd() {
    startRoutine(CheckInternetConnection([this](bool connected) { decide(connected); }));
}

void LaunchAds::decide(bool connected) {
    if (!connected) {
        Log::info("Internet Not Available");
        HideLoadingCanvas();
        return;
    }
    const int mode = launchMode();
    if (mode == 1) {
        RequestInterstitial();
        ActivateTimer();
    } else if (mode == 2) {
        RequestAndLoadAppOpenAd();
        ActivateTimer();
    } else {
        HideLoadingCanvas();
    }
}

engine::Routine LaunchAds::CheckInternetConnection(std::function<void(bool)> callback) {
    if (service<engine::System>().isNetworkReachable()) {
        callback(true);
        co_return;
    }
    engine::HttpClient* http = engine().services().find<engine::HttpClient>();
    if (http == nullptr) {
        Log::warning("[ads] no HTTP client in this run to probe the connection");
        callback(false);
        co_return;
    }
    std::shared_ptr<engine::HttpRequest> probe =
        http->get(service<Settings>().connectivityProbeUrl,
                  {.maxBodyBytes = kProbeBodyLimit, .totalSeconds = kProbeSeconds});
    // A named wait: this compiler destroys a capturing lambda made inside a co_await
    // expression twice, which would drop a reference to the probe too many.
    engine::Wait answered = engine::waitUntil([probe] { return probe->isDone(); });
    co_await answered;
    callback(!probe->isNetworkError() && !probe->isHttpError());
}

void LaunchAds::ActivateTimer() {
    Log::info("LaunchAds: ActivateTimer");
    // The time-out has already run out (one of 0 or less ends the launch at once): a later flow
    // raises no canvas again, and the ad it asked for ends it when it comes (tooLate).
    if (countdownRanOut_) {
        return;
    }
    setActive(LoadingCanvas, true);
    if (!countdownStarted) {
        countdownStarted = true;
        adLoadWaitingRoutine = startRoutine(StartCountdownTimer(static_cast<float>(
            service<PreferenceStore>().getInt("LaunchAdTimeoutInRemoteConfig"))));
    }
}

engine::Routine LaunchAds::StartCountdownTimer(float maxDurationInSec) {
    float remaining = maxDurationInSec;
    while (remaining > 0.0f) {
        co_await engine::waitRealSeconds(1.0);
        remaining -= 1.0f;
    }
    countdownRanOut_ = true;
    if (interstitial) {
        interstitial->destroy();
    }
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
    HideLoadingCanvas();
}

bool LaunchAds::tooLate() const {
    if (countdownRanOut_) {
        Log::info("LaunchAds: the launch ad came after the time-out; it is not shown");
    }
    return countdownRanOut_;
}

void LaunchAds::showRefused(const char* what) {
    Log::info("LaunchAds: the launch {} cannot be shown now; the launch flow ends", what);
    HideLoadingCanvas();
}

void LaunchAds::stopCountdown() {
    if (adLoadWaitingRoutine) {
        stopRoutine(adLoadWaitingRoutine);
        Log::info("LaunchAds: countdown stopped");
    }
}

void LaunchAds::HideLoadingCanvas() {
    Log::info("Hiding Loading Canvas");
    if (adLoadWaitingRoutine) {
        stopRoutine(adLoadWaitingRoutine);
    }
    if (interstitial) {
        interstitial->destroy();
    }
    setActive(LoadingCanvas, false);
    setActive(interstitialAds, true);
    setActive(AppOpen, true);
}

engine::Routine LaunchAds::HidePanel() {
    co_await engine::waitRealSeconds(1.5);
    setActive(LoadingCanvas, false);
}

void LaunchAds::ResumeZentra() {
    callHost("ResumeZentra", [this] { HostActivityBridge::ResumeZentra(engine()); });
    startRoutine(HidePanel());
}

// ---- Interstitial --------------------------------------------------------------------------

void LaunchAds::RequestInterstitial() {
    const std::string unit = adShowType == AdShowType::Release ? AndroidInterstitialAdUnitId
                             : sdk_ != nullptr ? sdk_->testUnitId(AdFormat::Interstitial)
                                               : std::string();
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    Log::info("launch ad requesting...");
    // Without a network the failure comes later, after the countdown has started.
    interstitialLoad_.load(
        sdk_, engine().mainThread(), AdFormat::Interstitial, unit,
        [this](std::shared_ptr<Ad> ad) {
            const engine::Ref<LaunchAds> self(this);
            interstitial = ad;
            ad->events.opened = [self] {
                if (self) {
                    self->HandleOnAdOpening();
                }
            };
            ad->events.closed = [self] {
                if (self) {
                    self->HandleOnAdClosed();
                }
            };
            ad->events.failedToShow = [self](const AdError& failure) {
                if (self) {
                    Log::info("Launch interstitial failed to show: {}", failure.message);
                    self->HideLoadingCanvas();
                }
            };
            ad->events.paid = [self](const AdValue& value) {
                if (self) {
                    self->HandleAdPaidEvent(value);
                }
            };
            HandleOnAdLoaded();
        },
        [this](const AdError& error) { HandleOnAdFailedToLoad(error); });
}

void LaunchAds::HandleOnAdLoaded() {
    Log::info("Launch interstitial loaded.");
    if (tooLate()) {
        HideLoadingCanvas();
        return;
    }
    if (interstitial && interstitial->canShow() && isActive(LoadingCanvas) && launchMode() > 0) {
        if (currentAppState == CurrentAppState::Foreground) {
            stopCountdown();
            showInterstitial();
        }
        // In the background it waits for the return to the foreground, and the countdown goes
        // on, so a player who stays away still gets the flow ended by the time-out.
        return;
    }
    stopCountdown();
    HideLoadingCanvas();
}

void LaunchAds::showInterstitial() {
    if (!screen_.show(*interstitial, "LaunchAds")) {
        showRefused("interstitial");
    }
}

void LaunchAds::HandleOnAdFailedToLoad(const AdError& error) {
    Log::info("Launch interstitial failed to load: {}", error.responseInfo());
    stopCountdown();
    HideLoadingCanvas();
}

void LaunchAds::HandleOnAdOpening() {
    Log::info("Launch interstitial opening.");
    ResumeZentra();
}

void LaunchAds::HandleOnAdClosed() {
    Log::info("Launch interstitial closed.");
    HideLoadingCanvas();
    try {
        if (interstitial) {
            interstitial->destroy();
        }
    } catch (const std::exception& error) {
        Log::exception("[ads] LaunchAds: destroying the closed interstitial: {}", error.what());
    }
}

void LaunchAds::HandleAdPaidEvent(const AdValue& adValue) {
    Log::info("Launch interstitial paid {} micros, precision {}, currency {}, adapter {}",
              adValue.micros, adPrecisionName(adValue.precision), adValue.currencyCode,
              interstitial ? interstitial->mediationAdapterClassName() : std::string());
    if (adShowType == AdShowType::Release) {
        AdRevenueReporter::Log_Daily_Ads_Revenue(engine(), adValue);
        AdRevenueReporter::Log_Paid_Ads_Impression(engine(), adValue, AndroidInterstitialAdUnitId);
    }
}

// ---- App-open ------------------------------------------------------------------------------

bool LaunchAds::IsAppOpenAdAvailable() const {
    return !isShowingAppOpenAd && appOpenAd != nullptr && Clock::now() < appOpenExpireTime;
}

void LaunchAds::RequestAndLoadAppOpenAd() {
    Log::info("Requesting App Open ad.");
    const std::string unit = adShowType == AdShowType::Release ? AndroidAppOpenAdUnitId
                             : sdk_ != nullptr                 ? sdk_->testUnitId(AdFormat::AppOpen)
                                                               : std::string();
    const AdOrientation orientation = gameOrientation == GameOrientation::Landscape
                                          ? AdOrientation::LandscapeLeft
                                          : AdOrientation::Portrait;
    appOpenLoad_.loadAppOpen(
        sdk_, engine().mainThread(), unit, orientation,
        [this](std::shared_ptr<Ad> ad) { OnAppOpenAdLoad(std::move(ad), std::nullopt); },
        [this](const AdError& error) { OnAppOpenAdLoad(nullptr, error); });
}

void LaunchAds::OnAppOpenAdLoad(std::shared_ptr<Ad> ad, std::optional<AdError> error) {
    if (!ad) {
        stopCountdown();
        Log::info("App Open ad failed to load with error: {}",
                  error.value_or(AdError{}).responseInfo());
        isShowingAppOpenAd = false;
        if (appOpenAd) {
            appOpenAd->destroy();
            appOpenAd.reset();
        }
        HideLoadingCanvas();
        return;
    }
    Log::info("App Open ad loaded.");
    if (appOpenAd && !isShowingAppOpenAd) {
        appOpenAd->destroy();
    }
    appOpenAd = std::move(ad);
    appOpenExpireTime = Clock::now() + APPOPEN_TIMEOUT;
    if (tooLate()) {
        HideLoadingCanvas();
        return;
    }
    if (isActive(LoadingCanvas) && launchMode() > 0) {
        // In the background it waits for the return, the countdown still running (see
        // HandleOnAdLoaded).
        if (currentAppState == CurrentAppState::Foreground) {
            stopCountdown();
            ShowAppOpenAd();
        }
        return;
    }
    stopCountdown();
    HideLoadingCanvas();
}

void LaunchAds::ShowAppOpenAd() {
    const engine::Ref<LaunchAds> self(this);
    const auto finish = [self] {
        if (LaunchAds* live = self.get()) {
            live->isShowingAppOpenAd = false;
            if (live->appOpenAd) {
                live->appOpenAd->destroy();
                live->appOpenAd.reset();
            }
            live->HideLoadingCanvas();
        }
    };
    Ad::Events& events = appOpenAd->events;
    events.closed = [finish] {
        Log::info("App Open ad dismissed.");
        finish();
    };
    events.failedToShow = [finish](const AdError& error) {
        Log::info("App Open ad failed to present with error: {}", error.message);
        finish();
    };
    events.opened = [self] {
        Log::info("App Open ad opened.");
        if (self) {
            self->ResumeZentra();
        }
    };
    events.impression = [] { Log::info("App Open ad recorded an impression."); };
    // The launch app-open ad reports no revenue.
    events.paid = [](const AdValue& value) {
        Log::info("App Open ad paid {} {}", value.micros, value.currencyCode);
    };
    isShowingAppOpenAd = true;
    if (!screen_.show(*appOpenAd, "LaunchAds")) {
        isShowingAppOpenAd = false;
        appOpenAd->destroy();
        appOpenAd.reset();
        showRefused("app-open ad");
    }
}

// ---- Application state ---------------------------------------------------------------------

void LaunchAds::OnAppStateChanged(AppState state) {
    Log::info("App State is {}", state == AppState::Foreground ? "Foreground" : "Background");
    currentAppState =
        state == AppState::Foreground ? CurrentAppState::Foreground : CurrentAppState::Background;
    if (currentAppState == CurrentAppState::Background) {
        return;
    }
    if (interstitial && interstitial->canShow() && isActive(LoadingCanvas)) {
        Log::info("Ad Requested, Ad is Available For Show.");
        stopCountdown();
        showInterstitial();
    }
    if (!IsAppOpenAdAvailable() || isShowingAppOpenAd) {
        Log::info("App Open ad not available.");
        // A launch ad parked while the player was away and stale on return: nothing else would
        // end the flow, since its load stopped the countdown.
        if (appOpenAd && !isShowingAppOpenAd && isActive(LoadingCanvas)) {
            appOpenAd->destroy();
            appOpenAd.reset();
            HideLoadingCanvas();
        }
    } else if (appOpenAd && isActive(LoadingCanvas) && launchMode() > 0) {
        stopCountdown();
        ShowAppOpenAd();
    }
}

}  // namespace quenzo

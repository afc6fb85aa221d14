/*
 * Keeps an app-open ad preloaded and shows it after a short cover when the focus returns from a
 * home-key exit. onStart makes the first load; later ones start from a focus return that finds no
 * ad, or once a shown ad is dismissed or fails. onFocus drives the showing: FullScreenAds settles
 * the pause first, then the cover routine runs and ends in ShowAppOpenAd. The request status, the
 * held ad and the two private flags keep these paths from loading or showing twice.
 */
#include "ads/AppOpenAds.h"

#include "ads/AdRevenueReporter.h"
#include "ads/LaunchAds.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasGroup.h"
#include "platform/AdSdk.h"
#include "platform/PreferenceStore.h"
#include "platform/android/HostActivityBridge.h"

#include <exception>

namespace quenzo {

using engine::Log;

engine::Ref<AppOpenAds> AppOpenAds::instance;

namespace {

constexpr const char* kSwitchKey = "AppResumeAppOpenAdStatusInRemoteConfig";

}  // namespace

// ---- Life cycle ----------------------------------------------------------------------------

void AppOpenAds::onCreate() {
    // A copy that loses the claim leaves here with sdk_ still null; onStart and onFocus test the
    // instance again, so the copy neither loads nor touches the pause.
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
    PreferenceStore& store = service<PreferenceStore>();
    // Written only when the key is missing, so a value stored earlier, 0 included, survives the
    // next start.
    if (!store.hasKey(kSwitchKey)) {
        store.setInt(kSwitchKey, 1);
    }
    adRequestStatus = AdRequestStatus::OnStart;
    sdk_ = engine().services().find<AdSdk>();
    if (sdk_ == nullptr) {
        Log::error("[ads] this run has no ad network; no app-open ad on resume");
        return;
    }
    sdk_->initialize({});
}

void AppOpenAds::onStart() {
    if (instance.get() != this) {
        return;
    }
    RequestAndLoadAppOpenAd();
}

void AppOpenAds::onFocus(bool hasFocus) {
    if (instance.get() != this) {
        return;
    }
    FullScreenAds* screen = LaunchAds::fullScreenAds();
    if (screen == nullptr) {
        Log::warning("[ads] AppOpenAds: no launch controller to hold the pause");
        return;
    }
    // A player who leaves during this controller's own ad comes back to it, not to a second one.
    if (hasFocus && adOnScreen_ && GetIsHomeButtonPressed()) {
        // This has to come before focusChanged, which returns false while the ad is up and ends
        // the method there. A flag left set would pass the test below once the ad had closed, and
        // count as a fresh home-key exit.
        ResetIsHomeButtonPressed();
    }
    // A return while a full-screen ad is up is handled once that ad has closed and given the
    // focus back: the game stays paused under it and nothing else is shown over it.
    if (!screen->focusChanged(engine(), hasFocus)) {
        return;
    }
    const bool homePressed = GetIsHomeButtonPressed();
    if (homePressed && appOpenAd) {
        // The flag is used up even when a cover is already running, so one exit leads to at most
        // one showing. With an ad held and no home-key exit, neither branch runs and the ad simply
        // stays.
        ResetIsHomeButtonPressed();
        if (!coverRoutineRunning_) {
            startRoutine(ShowAppOpenAdWithLoading());
        }
    } else if (!appOpenAd) {
        // After a home-key exit the flag stays set, so the next return with an ad shows it.
        RequestAndLoadAppOpenAd();
    }
}

bool AppOpenAds::switchedOn() {
    return service<PreferenceStore>().getInt(kSwitchKey) > 0;
}

// A standard exception from the host ends here as a log line, so the caller carries on with its
// own steps.
void AppOpenAds::callHost(const char* what, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::exception("[ads] AppOpenAds: host call {} failed: {}", what, error.what());
    }
}

bool AppOpenAds::GetIsHomeButtonPressed() {
    // This is also the answer when the host call throws: an exit that cannot be confirmed counts
    // as none, and no ad is raised.
    bool pressed = false;
    callHost("GetIsHomeButtonPressed",
             [this, &pressed] { pressed = HostActivityBridge::GetIsHomeButtonPressed(engine()); });
    return pressed;
}

void AppOpenAds::ResetIsHomeButtonPressed() {
    callHost("ResetIsHomeButtonPressed",
             [this] { HostActivityBridge::ResetIsHomeButtonPressed(engine()); });
}

void AppOpenAds::ResumeZentra() {
    callHost("ResumeZentra", [this] { HostActivityBridge::ResumeZentra(engine()); });
    // Runs whether or not the host call failed, so the cover does not stay behind because of a
    // host error.
    HidePanel();
}

void AppOpenAds::HidePanel() {
    if (engine::SceneObject* cover = loadingCanvas.get()) {
        cover->setActive(false);
    }
}

// ---- Loading -------------------------------------------------------------------------------

void AppOpenAds::RequestAndLoadAppOpenAd() {
    if (!switchedOn() || adRequestStatus == AdRequestStatus::AdRequested || appOpenAd) {
        return;
    }
    if (sdk_ == nullptr) {
        return;
    }
    Log::info("Requesting App Open ad.");
    const std::string unit = adShowType == AdShowType::Release
                                 ? AndroidAppOpenAdUnitId
                                 : sdk_->testUnitId(AdFormat::AppOpen);
    // Without a launch controller the orientation falls back to portrait.
    const LaunchAds* launch = LaunchAds::instance.get();
    const AdOrientation orientation =
        launch != nullptr && launch->gameOrientation == LaunchAds::GameOrientation::Landscape
            ? AdOrientation::LandscapeLeft
            : AdOrientation::Portrait;
    // Set before the call, so that a second request is turned away from this point on and a
    // callback cannot have its completed status overwritten.
    adRequestStatus = AdRequestStatus::AdRequested;
    sdk_->loadAppOpen(unit, orientation,
                      [self = engine::Ref<AppOpenAds>(this)](std::shared_ptr<Ad> ad,
                                                             std::optional<AdError> error) {
                          if (AppOpenAds* live = self.get()) {
                              live->OnAppOpenAdLoad(std::move(ad), std::move(error));
                          } else if (ad) {
                              // The controller went away during the load, so nobody is left to
                              // hold the ad and it is released here.
                              ad->destroy();
                          }
                      });
}

void AppOpenAds::OnAppOpenAdLoad(std::shared_ptr<Ad> ad, std::optional<AdError> error) {
    // Both outcomes end the in-flight state; were it left after a failure, every later request
    // would be turned away. A failure starts no new load here: the next focus return without an ad
    // does.
    adRequestStatus = AdRequestStatus::AdRequestCompleted;
    if (!ad) {
        Log::info("Failed to load the ad. (reason: {})", error.value_or(AdError{}).message);
        return;
    }
    Log::info("App open ad is loaded");
    appOpenAd = std::move(ad);
}

// ---- Showing -------------------------------------------------------------------------------

engine::Routine AppOpenAds::ShowAppOpenAdWithLoading() {
    if (!switchedOn()) {
        co_return;
    }
    // Set before the wait, during which onFocus can run again and reads it. The switched-off exit
    // above leaves it false, as nothing would clear it there.
    coverRoutineRunning_ = true;
    Log::info("ShowAppOpenAdWithLoading");
    if (engine::SceneObject* cover = loadingCanvas.get()) {
        engine::CanvasGroup* group = cover->getComponent<engine::CanvasGroup>();
        if (group == nullptr) {
            group = &cover->addComponent<engine::CanvasGroup>();
        }
        // The cover may have been left partly transparent, so its alpha is put back to full before
        // it appears.
        group->alpha = 1.0f;
        cover->setActive(true);
    }
    co_await engine::waitRealSeconds(1.0);
    coverRoutineRunning_ = false;
    ShowAppOpenAd();
}

void AppOpenAds::ShowAppOpenAd() {
    if (!appOpenAd) {
        HidePanel();
        return;
    }
    const engine::Ref<AppOpenAds> self(this);
    // The handlers are attached before show, so the opening is not missed. An ad that was refused
    // and waits gets them assigned anew at its next attempt, which replaces the old ones rather
    // than adding to them. Each tests its reference first, since the ad's events can outlive this
    // controller.
    Ad::Events& events = appOpenAd->events;
    events.closed = [self] {
        if (self) {
            self->HandleAdDismissed();
        }
    };
    events.failedToShow = [self](const AdError& error) {
        if (self) {
            self->HandleAdFailedToPresent(error);
        }
    };
    events.opened = [self] {
        Log::info("App Open ad opened.");
        if (self) {
            self->ResumeZentra();
        }
    };
    events.impression = [] { Log::info("App Open ad recorded an impression."); };
    events.paid = [self](const AdValue& value) {
        if (self) {
            self->HandleAdPaid(value);
        }
    };
    const LaunchAds* launch = LaunchAds::instance.get();
    if (launch != nullptr && launch->currentAppState == LaunchAds::CurrentAppState::Foreground) {
        FullScreenAds* screen = LaunchAds::fullScreenAds();
        if (screen != nullptr && screen->show(*appOpenAd, "AppOpenAds")) {
            // Set only for an accepted show; onFocus uses it to tell a return to this ad from a
            // return to the game.
            adOnScreen_ = true;
            return;
        }
        // Another full-screen ad came up during the cover's second: this one waits for the next
        // home-key return, and the cover goes.
        HidePanel();
        return;
    }
    // The player left again during the cover's second: the ad waits for the next home-key return
    // and the cover goes, so nothing stays over the game.
    Log::info("App Open ad not shown: the game is in the background");
    HidePanel();
}

void AppOpenAds::discardAd() {
    if (appOpenAd) {
        appOpenAd->destroy();
        appOpenAd.reset();
    }
}

void AppOpenAds::HandleAdDismissed() {
    Log::info("App Open ad dismissed.");
    adOnScreen_ = false;
    HidePanel();
    // The ad must go before the request below, which does nothing while one is held.
    discardAd();
    RequestAndLoadAppOpenAd();
}

void AppOpenAds::HandleAdFailedToPresent(const AdError& error) {
    Log::info("App Open ad failed to present with error: {}", error.message);
    adOnScreen_ = false;
    HidePanel();
    // An ad that failed is not kept for another try; as after a dismissal, it is dropped first so
    // that the new request can go through.
    discardAd();
    RequestAndLoadAppOpenAd();
}

void AppOpenAds::HandleAdPaid(const AdValue& adValue) {
    Log::info("App Open ad paid {} {}", adValue.currencyCode, adValue.micros);
    // Test ads are logged above but send no revenue, which keeps them out of the stored total.
    if (adShowType == AdShowType::Release) {
        AdRevenueReporter::Log_Daily_Ads_Revenue(engine(), adValue);
        AdRevenueReporter::Log_Paid_Ads_Impression(engine(), adValue, AndroidAppOpenAdUnitId);
    }
}

}  // namespace quenzo

/*
 * Keeps one interstitial loaded and shows it when ShowInterstitialAd is called. A load ends in
 * OnInterstitialLoad, which attaches the handlers and stores the ad; closing the ad destroys it
 * and starts the next load, so the cycle feeds itself. The request status bars a second request
 * during a load, and a held ad bars one while it can still show. Showing goes through the
 * FullScreenAds that LaunchAds supplies, and revenue goes to AdRevenueReporter.
 */
#include "ads/InterstitialAds.h"

#include "ads/AdRevenueReporter.h"
#include "ads/LaunchAds.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "platform/AdSdk.h"
#include "platform/android/HostActivityBridge.h"

#include <exception>

namespace quenzo {

using engine::Log;

engine::Ref<InterstitialAds> InterstitialAds::instance;

// ---- Life cycle ----------------------------------------------------------------------------

void InterstitialAds::onCreate() {
    // A copy that loses the claim keeps a null sdk_ and is stopped again in onStart, so only the
    // claimed instance starts the first load.
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
    adRequestStatus = AdRequestStatus::OnStart;
    sdk_ = engine().services().find<AdSdk>();
    if (sdk_ == nullptr) {
        Log::error("[ads] this run has no ad network; no interstitial at game over");
        return;
    }
    sdk_->initialize({});
}

void InterstitialAds::onStart() {
    if (instance.get() != this) {
        return;
    }
    RequestInterstitial();
}

// ---- Loading -------------------------------------------------------------------------------

void InterstitialAds::RequestInterstitial() {
    if (adRequestStatus == AdRequestStatus::AdRequesting) {
        return;
    }
    // The empty unit stands only for a run without an ad network, and such a run returns below
    // before the unit is used.
    const std::string unit = adShowType == AdShowType::Release ? AndroidInterstitialAdUnitId
                             : sdk_ != nullptr ? sdk_->testUnitId(AdFormat::Interstitial)
                                               : std::string();
    if (interstitial) {
        // An ad that can still show is kept, so repeated calls cost nothing. One that no longer
        // can is destroyed and dropped, and the method goes on to load its replacement.
        if (interstitial->canShow()) {
            return;
        }
        interstitial->destroy();
        interstitial.reset();
    }
    if (sdk_ == nullptr) {
        return;
    }
    Log::info("launch ad requesting...");
    // Set before the load starts; HandleInterstitialLoaded or HandleInterstitialFailedToLoad
    // clears it, and until then further requests return at the top.
    adRequestStatus = AdRequestStatus::AdRequesting;
    sdk_->load(AdFormat::Interstitial, unit,
               [self = engine::Ref<InterstitialAds>(this)](std::shared_ptr<Ad> ad,
                                                           std::optional<AdError> error) {
                   if (InterstitialAds* live = self.get()) {
                       live->OnInterstitialLoad(std::move(ad), std::move(error));
                   } else if (ad) {
                       // The component is gone, so the arriving ad has no holder and is released
                       // at once.
                       ad->destroy();
                   }
               });
}

void InterstitialAds::OnInterstitialLoad(std::shared_ptr<Ad> ad, std::optional<AdError> error) {
    if (!ad) {
        HandleInterstitialFailedToLoad(error.value_or(AdError{}));
        return;
    }
    const engine::Ref<InterstitialAds> self(this);
    Ad::Events& events = ad->events;
    // The handlers go on before the ad is stored, so it cannot be shown without them. They hold a
    // checked reference, because the ad may still report after this component has gone.
    events.failedToShow = [self](const AdError& failure) {
        if (self) {
            self->HandleInterstitialFailedToShow(failure);
        }
    };
    events.opened = [self] {
        if (self) {
            self->HandleInterstitialOpened();
        }
    };
    events.closed = [self] {
        if (self) {
            self->HandleInterstitialClosed();
        }
    };
    events.paid = [self](const AdValue& value) {
        if (self) {
            self->HandleAdPaidEvent(value);
        }
    };
    interstitial = std::move(ad);
    HandleInterstitialLoaded();
}

bool InterstitialAds::IsAdLoaded() const {
    return interstitial != nullptr && interstitial->canShow();
}

// ---- Ad network callbacks ------------------------------------------------------------------

void InterstitialAds::HandleInterstitialLoaded() {
    Log::info("HandleInterstitialLoaded event received.");
    adRequestStatus = AdRequestStatus::AdRequestCompleted;
}

void InterstitialAds::HandleInterstitialFailedToLoad(const AdError& error) {
    // A failed load only unlocks the next request; no retry starts from here, which avoids a tight
    // loop of requests while the network is failing.
    adRequestStatus = AdRequestStatus::AdRequestCompleted;
    Log::info("HandleInterstitialFailedToLoad event received with message: {}",
              error.responseInfo());
}

void InterstitialAds::HandleInterstitialOpened() {
    ResumeZentra();
    Log::info("Handle Interstitial Opened event received");
}

void InterstitialAds::HandleInterstitialFailedToShow(const AdError& error) {
    Log::info("Handle Interstitial failed to show event received");
    Log::info("[ads] the interstitial failed to show: {}", error.message);
}

void InterstitialAds::HandleInterstitialClosed() {
    Log::info("Handle Interstitial Closed event received");
    // Destroying and dropping the ad first leaves RequestInterstitial nothing to keep, so it goes
    // straight to loading the next one.
    if (interstitial) {
        interstitial->destroy();
        interstitial.reset();
    }
    RequestInterstitial();
}

void InterstitialAds::HandleAdPaidEvent(const AdValue& adValue) {
    // The adapter name is read only if an ad is still held, since closing drops it and a paid
    // event could come after that.
    Log::info("Interstitial paid {} micros, precision {}, currency {}, adapter {}", adValue.micros,
              adPrecisionName(adValue.precision), adValue.currencyCode,
              interstitial ? interstitial->mediationAdapterClassName() : std::string());
    // Revenue is reported for release units only; a test ad stops at the log line above.
    if (adShowType == AdShowType::Release) {
        AdRevenueReporter::Log_Daily_Ads_Revenue(engine(), adValue);
        AdRevenueReporter::Log_Paid_Ads_Impression(engine(), adValue, AndroidInterstitialAdUnitId);
    }
}

void InterstitialAds::ResumeZentra() {
    // A standard exception from the host is logged and goes no further, so the opened handler that
    // called this still finishes.
    try {
        HostActivityBridge::ResumeZentra(engine());
    } catch (const std::exception& error) {
        Log::exception("[ads] InterstitialAds: host call ResumeZentra failed: {}", error.what());
    }
}

// ---- Game over -----------------------------------------------------------------------------

void InterstitialAds::ShowInterstitialAd() {
    const LaunchAds* launch = LaunchAds::instance.get();
    if (launch == nullptr) {
        Log::info("LaunchAds instance is null");
        return;
    }
    // Only the Background state holds the ad back. In that case, or with no ad held, the call
    // returns without starting a load.
    if (!interstitial || launch->currentAppState == LaunchAds::CurrentAppState::Background) {
        return;
    }
    if (interstitial->canShow()) {
        FullScreenAds* screen = LaunchAds::fullScreenAds();
        // Refused while another full-screen ad is up: it stays loaded for the next game over.
        if (screen != nullptr) {
            // The result is not needed: an accepted ad leads to the next load through its closed
            // handler, and a refused one is still held.
            screen->show(*interstitial, "InterstitialAds");
        }
    }
}

}  // namespace quenzo

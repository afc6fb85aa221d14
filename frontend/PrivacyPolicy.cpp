/*
 * Holds the launch ad back until consent is stored. An acceptance from an earlier run leads from
 * onStart straight into the launch flow; the accept button stores it, takes the same path and then
 * informs GameStartup.
 */
#include "frontend/PrivacyPolicy.h"

#include "ads/GameStartup.h"
#include "ads/LaunchAds.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "frontend/PolicyPages.h"
#include "platform/PreferenceStore.h"

namespace quenzo {

engine::Ref<PrivacyPolicy> PrivacyPolicy::instance;

void PrivacyPolicy::onCreate() {
    if (!engine::claimKeptInstance(instance, *this)) {
        return;
    }
}

void PrivacyPolicy::onStart() {
    // A copy that destroyed itself on creation is still around until the frame ends.
    if (instance.get() != this) {
        return;
    }
    // Any other value leaves the panels as the scene set them, waiting for the button.
    if (service<PreferenceStore>().getInt("PrivacyPolicy") == 1) {
        startLaunchFlow();
    }
}

void PrivacyPolicy::playButton() {
    // Stored before the flow starts, so the acceptance is already recorded when the launch ad is
    // asked for.
    service<PreferenceStore>().setInt("PrivacyPolicy", 1);
    startLaunchFlow();
    if (GameStartup* gate = GameStartup::instance.get()) {
        gate->ConsentGiven();
    }
}

void PrivacyPolicy::startLaunchFlow() {
    if (engine::SceneObject* panel = privacypolicy.get()) {
        panel->setActive(false);
    }
    if (engine::SceneObject* loading = loadingPnl.get()) {
        loading->setActive(true);
    }
    if (LaunchAds* launch = LaunchAds::instance.get()) {
        launch->ShowLaunchAd();
    } else {
        engine::Log::error(
            "[frontend] PrivacyPolicy: no launch ad controller; hiding the loading "
            "panel");
        // The launch controller is what hides this panel; without one it would stay up.
        if (engine::SceneObject* loading = loadingPnl.get()) {
            loading->setActive(false);
        }
    }
}

void PrivacyPolicy::OpenTermsAndPolicy(int n) {
    PolicyPages::open(engine(), n);
}

}  // namespace quenzo

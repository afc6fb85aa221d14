// PrivacyPolicy: the consent gate of the menu, in front of the launch ad.
//
// On a first run the consent panel (privacy policy and terms) stays up and no launch ad is
// asked for until the player accepts; the acceptance is stored ("PrivacyPolicy" = 1), and every
// later run skips the panel at once, shows the loading panel and starts the launch flow of
// LaunchAds. One instance for the whole run: it survives scene loads, and the copy in a menu
// loaded again destroys its own object on creation, so the check runs once per run. Its buttons
// are bound in the scene. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class SceneObject;
}

class PrivacyPolicy : public engine::Component {
public:
    // The live gate; the single-instance guard.
    static engine::Ref<PrivacyPolicy> instance;

    // ---- Set by the scene -------------------------------------------------------------------
    // Shown while the launch flow runs; the launch controller's loading canvas, which hides it.
    engine::Ref<engine::SceneObject> loadingPnl;
    // The consent panel.
    engine::Ref<engine::SceneObject> privacypolicy;

    // The accept button.
    void playButton();
    // A page link: 1 the terms page, anything else the privacy page.
    void OpenTermsAndPolicy(int n);

protected:
    void onCreate() override;
    void onStart() override;

private:
    void startLaunchFlow();
};

}  // namespace quenzo

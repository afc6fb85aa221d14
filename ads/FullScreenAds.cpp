#include "ads/FullScreenAds.h"

#include "engine/audio/AudioDevice.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace quenzo {

using engine::Log;

void FullScreenAds::listenTo(AdSdk& sdk) {
    sdk.addPresentationListener(
        [self = std::weak_ptr<FullScreenAds*>(self_)](AdPresentation event) {
            if (const std::shared_ptr<FullScreenAds*> live = self.lock()) {
                (*live)->presented(event);
            }
        });
}

bool FullScreenAds::show(Ad& ad, std::string_view who) {
    if (isUp()) {
        Log::info("[ads] {}: another full-screen ad is up; this one is not shown", who);
        return false;
    }
    // The network says nothing of an ad that cannot show (destroyed, or shown already): asking
    // would leave the screen taken for good.
    if (!ad.canShow()) {
        Log::warning("[ads] {}: the ad cannot be shown any more", who);
        return false;
    }
    screen_ = Screen::Asked;
    ad.show();
    return true;
}

void FullScreenAds::presented(AdPresentation event) {
    switch (event) {
        case AdPresentation::Opened:
            screen_ = Screen::Up;
            break;
        case AdPresentation::Closed:
            screen_ = Screen::Clear;
            break;
        case AdPresentation::FailedToShow:
            // A refusal of a show made while one is up concerns that other show, not the ad up.
            if (screen_ == Screen::Asked) {
                screen_ = Screen::Clear;
            }
            break;
    }
}

bool FullScreenAds::focusChanged(engine::World& world, bool hasFocus) {
    engine::AudioDevice& audio = world.services().get<engine::AudioDevice>();
    if (!hasFocus) {
        audio.setPaused(true);
        world.time().setTimeScale(0.0f);
        return false;
    }
    if (isUp()) {
        return false;
    }
    world.time().setTimeScale(1.0f);
    audio.setPaused(false);
    return true;
}

}  // namespace quenzo

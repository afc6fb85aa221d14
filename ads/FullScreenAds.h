// FullScreenAds: the one place that knows whether a full-screen ad is up.
//
// Every ad controller asks it to show its ad rather than showing it itself, so that only one is
// ever up: a show asked while another ad is up (or asked for and not yet open) is refused, and the
// caller takes its own refused-show path. The ad network's presentation events (opened, closed,
// failed to show) keep it current, whichever controller holds the ad and whether or not that
// controller has destroyed it meanwhile.
//
// It also holds the game's pause on focus changes, for whichever controller handles the focus
// (the launch controller until the resume-ad controller exists, then that one): while the focus
// is away or an ad is up, the time scale is 0 and all audio is paused. A return that comes while
// an ad is up is held back; the ad's close gives the focus back, and only then may the caller act
// on the return.
//
// The launch controller holds the run's one instance. Main thread only.
#pragma once

#include "platform/AdSdk.h"

#include <memory>
#include <string_view>

namespace quenzo {

namespace engine {
class World;
}

class FullScreenAds {
public:
    // Hears `sdk`'s presentation events for as long as this lives.
    void listenTo(AdSdk& sdk);

    // A full-screen ad is up, or has been asked to show and has not yet opened or failed.
    bool isUp() const { return screen_ != Screen::Clear; }

    // Shows `ad` unless a full-screen ad is up or the ad cannot show. False when refused; the log
    // names `who` asked.
    bool show(Ad& ad, std::string_view who);

    // The focus went away or came back: pauses or resumes the game's time and audio. True when
    // the focus is back and no ad is up, so the caller may act on the return.
    bool focusChanged(engine::World& world, bool hasFocus);

private:
    enum class Screen { Clear, Asked, Up };

    void presented(AdPresentation event);

    Screen screen_ = Screen::Clear;
    // Listeners added to the network hold this weakly; they go quiet once this has gone.
    std::shared_ptr<FullScreenAds*> self_ = std::make_shared<FullScreenAds*>(this);
};

}  // namespace quenzo

// AutoplayBot: plays the game by itself, tapping when the ring in play is over the stick.
//
// Runs in the frame's event phase (an engine frame pump), so its tap is this frame's pointer
// press. It watches the ring in play from frame to frame and taps on the frame that brings the
// ring closest to the stick's axis, shifted by a timing error drawn once per ring from the
// engine's seeded random source, uniform in [-error, +error] seconds: the same seed plays the
// same game. A ring that has not come over the stick for kPatienceSeconds of game time gets a tap
// anyway, as a player would give it, with an `autoplay` trace line saying so. Switched on and
// off by `--autoplay` and the script's `autoplay on|off`. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class Engine;
class World;
class SceneObject;
}  // namespace engine

class AutoplayBot {
public:
    static constexpr double kPatienceSeconds = 10.0;

    AutoplayBot(engine::Engine& engine, double errorSeconds);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // One look at the game; taps when it is time. Called once per frame.
    void pump();
    int taps() const { return taps_; }

private:
    void forgetRing();
    void tap();
    // True when the ring in play has waited too long to come over the stick.
    bool outOfPatience(engine::SceneObject& ring, double now);

    engine::Engine& engine_;
    double errorSeconds_;
    bool enabled_ = false;
    engine::Ref<engine::SceneObject> ring_;
    engine::Vec3 previous_;
    bool hasPrevious_ = false;
    double error_ = 0.0;
    double tapAt_ = -1.0;
    int taps_ = 0;
    // The ring in play and when it last came over the stick (or arrived).
    engine::Ref<engine::SceneObject> waitingFor_;
    double waitingSince_ = 0.0;
};

}  // namespace quenzo

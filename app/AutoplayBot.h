// AutoplayBot: plays the game by itself, tapping when the ring in play is over the stick.
//
// Runs in each step's event phase (an engine frame pump), so its tap is that step's pointer
// press. It watches the ring in play from step to step, works out the moment the ring passes
// closest to the stick's axis, and taps at that moment shifted by a timing error drawn once per
// ring from a seeded random source of its own: the same seed plays the same game, and the bot's
// draws never shift the game's, so its taps replayed by a script play the same game. The error is
// continuous, so the tap falls anywhere between steps and counts, like a player's, at the step
// its time falls in; with no error the tap drops the ring at the step that ends closest to the
// pass. The error is uniform in [-error, +error] seconds, or Gaussian with a standard deviation
// (a player's spread). A ring that has not come over the stick for kPatienceSeconds of game time
// gets a tap anyway, as a player would give it, with an `autoplay` trace line saying so. Every
// tap writes one with the time it was meant for (`at`), so a script of those times replays the
// game.
// Switched on and off by `--autoplay` and the script's `autoplay on|off`. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"

#include <cstdint>

namespace quenzo {

namespace engine {
class Engine;
class World;
class SceneObject;
}  // namespace engine

class AutoplayBot {
public:
    static constexpr double kPatienceSeconds = 10.0;

    struct Timing {
        enum class Spread { Uniform, Gaussian };
        Spread spread = Spread::Uniform;
        // The largest error (uniform) or the standard deviation (Gaussian).
        double seconds = 0.0;
    };

    // A uniform error of at most `errorSeconds` either way.
    AutoplayBot(engine::Engine& engine, double errorSeconds);
    AutoplayBot(engine::Engine& engine, Timing timing, uint64_t seed = 1);

    void setEnabled(bool enabled);
    bool enabled() const { return enabled_; }
    // One look at the game; taps when it is time. Called once per frame.
    void pump();
    int taps() const { return taps_; }

private:
    void forgetRing();
    // Taps now, in this step; `at` is the time the tap was meant for (the trace keeps it).
    void tap(double at);
    double drawError();
    // True when the ring in play has waited too long to come over the stick.
    bool outOfPatience(engine::SceneObject& ring, double now);

    engine::Engine& engine_;
    Timing timing_;
    engine::Random random_;
    bool enabled_ = false;
    engine::Ref<engine::SceneObject> ring_;
    engine::Vec3 previous_;
    bool hasPrevious_ = false;
    double error_ = 0.0;
    // When to tap for the coming pass; negative while none is planned.
    double tapAt_ = -1.0;
    double passAt_ = 0.0;
    // The planned pass has gone by: the plan stands until the tap.
    bool passed_ = false;
    int taps_ = 0;
    // The ring in play and when it last came over the stick (or arrived).
    engine::Ref<engine::SceneObject> waitingFor_;
    double waitingSince_ = 0.0;
};

}  // namespace quenzo

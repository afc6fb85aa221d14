// Time: the game's clock.
//
// The game advances in fixed steps of kStepSeconds, whatever the display's rate: the runner hands
// the Engine each display frame's real time (a fixed 1/fps in headless runs, a virtual clock so
// runs are deterministic; the measured time in a window), and the Engine runs the steps that time
// holds, advancing this clock once per step. A frame of the engine, below, is such a step. Game
// time follows the time scale; real time never does. A long step (a test's own frame) is clamped
// so it never turns into a burst of catch-up physics. Main thread only.
#pragma once

#include <cstdint>

namespace quenzo::engine {

class Time {
public:
    // Longest frame the game is told about; beyond it, time simply runs slower.
    static constexpr double kMaximumDeltaTime = 1.0 / 3.0;
    // The physics step.
    static constexpr double kFixedDeltaTime = 0.02;
    // The game's step: motion, physics, routines and input all advance by it, so the game is the
    // same at every display rate.
    static constexpr double kStepSeconds = 1.0 / 60.0;

    float deltaTime() const { return static_cast<float>(deltaTime_); }
    float unscaledDeltaTime() const { return static_cast<float>(unscaledDeltaTime_); }
    float fixedDeltaTime() const { return static_cast<float>(kFixedDeltaTime); }
    float timeScale() const { return timeScale_; }
    void setTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }

    // Seconds of game time (scaled) and of real time (unscaled) since start.
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    double realtimeSinceStartup() const { return realTime_; }
    uint64_t frameCount() const { return frameCount_; }
    // This frame's real time exactly as it was handed in, before the clamp (what a recording
    // keeps, so a replay hands in the same).
    double frameSeconds() const { return frameSeconds_; }
    // How far the display stands past the last step, as a fraction of a step (0 to 1): drawing
    // interpolates each object this far from where it stood before that step.
    float interpolation() const { return interpolation_; }
    void setInterpolation(float fraction) { interpolation_ = fraction; }

    // The Engine's side: start a new frame that lasted `realSeconds`.
    void advance(double realSeconds);

    // Frame times are fixed steps handed in by the runner (headless and in-process runs), not
    // measured ones. Work that must land on a given frame for a run to repeat may wait for it
    // on such a clock; on a measured clock a wait would only stall the window.
    bool fixedSteps() const { return fixedSteps_; }
    void setFixedSteps(bool fixed) { fixedSteps_ = fixed; }

private:
    double frameSeconds_ = 0.0;
    double deltaTime_ = 0.0;
    double unscaledDeltaTime_ = 0.0;
    float timeScale_ = 1.0f;
    double time_ = 0.0;
    double unscaledTime_ = 0.0;
    double realTime_ = 0.0;
    uint64_t frameCount_ = 0;
    float interpolation_ = 1.0f;
    bool fixedSteps_ = true;
};

}  // namespace quenzo::engine

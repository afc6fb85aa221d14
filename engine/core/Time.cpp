/*
 * Advances all clocks by one frame, clamping the game's share but not real time.
 */
#include "engine/core/Time.h"

#include <algorithm>

namespace quenzo::engine {

void Time::advance(double realSeconds) {
    realSeconds = std::max(0.0, realSeconds);
    frameSeconds_ = realSeconds;
    realTime_ += realSeconds;
    unscaledDeltaTime_ = std::min(realSeconds, kMaximumDeltaTime);
    unscaledTime_ += unscaledDeltaTime_;
    // A 0.5 s frame at scale 0.5 adds 0.5 to realTime_, 1/3 to unscaledTime_ and 1/6 to time_.
    deltaTime_ = unscaledDeltaTime_ * timeScale_;
    time_ += deltaTime_;
    ++frameCount_;
}

}  // namespace quenzo::engine

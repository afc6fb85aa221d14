/*
 * Sleeps up to the next tick of a grid, or restarts the grid when that tick has passed.
 */
#include "app/FramePacer.h"

#include "app/WallClock.h"

namespace quenzo {

FramePacer::FramePacer(WallClock& clock, double periodSeconds)
    : clock_(clock), period_(periodSeconds) {}

void FramePacer::waitForRefresh() {
    const double now = clock_.now();
    // With a period of 0.016 and a tick due at 1.000, arriving at 1.005 restarts the grid there
    // and makes the next tick 1.021.
    if (!started_ || now > nextTick_) {
        started_ = true;
        nextTick_ = now;
    } else {
        clock_.sleepFor(nextTick_ - now);
    }
    nextTick_ += period_;
}

double FramePacer::restAfterVsyncPresent(double frameSeconds, double periodSeconds) {
    return frameSeconds < periodSeconds / 2.0 ? periodSeconds - frameSeconds : 0.0;
}

}  // namespace quenzo

#include "app/HeadlessRunner.h"

#include "app/Options.h"
#include "app/WallClock.h"
#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cmath>

namespace quenzo {

HeadlessRunner::HeadlessRunner(int fps, uint64_t frameLimit, WallClock& clock)
    : frameSeconds_(1.0 / std::max(fps, 1)), frameLimit_(frameLimit), clock_(clock) {}

uint64_t HeadlessRunner::frameLimit(const Options& options) {
    if (options.frames) {
        return *options.frames;
    }
    const double seconds = options.seconds.value_or(Options::kDefaultSeconds);
    // 1.0 s at 60 fps is 60 frames, not 61 from rounding noise in the product.
    constexpr double kRoundingSlack = 1e-9;
    const double frames = std::ceil(seconds * options.fps - kRoundingSlack);
    return std::max<uint64_t>(1, static_cast<uint64_t>(frames));
}

void HeadlessRunner::run(engine::Engine& engine, const std::function<bool()>& stopRequested) {
    // Pacing holds only while external work is in flight; it starts afresh each time, so a run
    // never makes up for the stretches it ran flat out.
    bool pacing = false;
    double pacingWallStart = 0.0;
    double pacingVirtualStart = 0.0;
    double virtualSeconds = 0.0;

    for (uint64_t frame = 0; frame < frameLimit_; ++frame) {
        if (engine.externalWork().inFlight()) {
            if (!pacing) {
                pacing = true;
                pacingWallStart = clock_.now();
                pacingVirtualStart = virtualSeconds;
            }
            const double virtualElapsed = virtualSeconds + frameSeconds_ - pacingVirtualStart;
            const double wallElapsed = clock_.now() - pacingWallStart;
            clock_.sleepFor(virtualElapsed - wallElapsed);
        } else {
            pacing = false;
        }

        engine.advance(frameSeconds_, stopRequested);
        virtualSeconds += frameSeconds_;
        if (stopRequested && stopRequested()) {
            return;
        }
    }
}

}  // namespace quenzo

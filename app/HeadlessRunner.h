// HeadlessRunner: runs frames on a virtual clock, with no window, as fast as the CPU allows.
//
// Every frame lasts exactly 1/fps of virtual time, so the same options, seed and script give the
// same run; the game inside runs its fixed steps, so the same taps give the same game at any
// fps. While the engine has work in flight outside the frame loop (a request on loopback,
// a worker task), it paces itself to the wall clock: virtual time never runs ahead of the real
// time that passed since that work began, so time-outs mean what they say. Main thread.
#pragma once

#include "app/Runner.h"

#include <cstdint>

namespace quenzo {

struct Options;
class WallClock;

class HeadlessRunner : public Runner {
public:
    HeadlessRunner(int fps, uint64_t frameLimit, WallClock& clock);

    // The frames a run of these options lasts: --frames, or --seconds rounded up to whole
    // frames, or Options::kDefaultSeconds.
    static uint64_t frameLimit(const Options& options);

    void run(engine::Engine& engine, const std::function<bool()>& stopRequested) override;

private:
    double frameSeconds_;
    uint64_t frameLimit_;
    WallClock& clock_;
};

}  // namespace quenzo

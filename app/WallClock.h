// WallClock: the real clock, for the few places where a run must wait in real time.
//
// A headless run paces itself to it while work outside the frame loop is in flight. Tests
// replace it to see the waits without sleeping. Main thread only.
#pragma once

namespace quenzo {

class WallClock {
public:
    virtual ~WallClock() = default;
    // Seconds since some fixed moment; only differences mean anything.
    virtual double now();
    virtual void sleepFor(double seconds);
};

}  // namespace quenzo

// FramePacer: holds each present to the display's refresh where vsync does not.
//
// The window runner asks for one when the window's presents do not wait for the refresh
// (virtual displays, drivers that refuse vsync). Before each present it calls waitForRefresh(),
// which sleeps until the next refresh tick, so frames reach the screen one refresh apart
// however long each took to draw, as they would with vsync. The ticks are one period apart on a
// fixed grid, so the sleeps' own lateness does not add up. A frame that misses its tick
// presents at once, and the ticks start again from it: it shows late rather than waiting a
// whole refresh more, and the frames after it are not hurried to catch up. Where vsync is on,
// restAfterVsyncPresent() keeps a run whose presents return at once from spinning. Main thread.
#pragma once

namespace quenzo {

class WallClock;

class FramePacer {
public:
    FramePacer(WallClock& clock, double periodSeconds);

    void waitForRefresh();

    // Where vsync is on: how long to sleep after a present that took `frameSeconds` from the
    // frame's start. A present that waited for the refresh needs no sleep, and sleeping out the
    // rest of the period would push each frame later until one misses its refresh. Only a frame
    // that took under half a period clearly did not wait (a hidden window's presents return at
    // once); it sleeps out the period so the run does not spin.
    static double restAfterVsyncPresent(double frameSeconds, double periodSeconds);

private:
    WallClock& clock_;
    double period_;
    double nextTick_ = 0.0;
    bool started_ = false;
};

}  // namespace quenzo

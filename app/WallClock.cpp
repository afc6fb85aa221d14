/*
 * Reads the steady clock, so a change of the system time does not move it, and returns at once
 * from a sleep of zero or less.
 */
#include "app/WallClock.h"

#include <chrono>
#include <thread>

namespace quenzo {

double WallClock::now() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void WallClock::sleepFor(double seconds) {
    if (seconds > 0.0) {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

}  // namespace quenzo

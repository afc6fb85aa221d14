// HostActivityBridge: the calls into the studio's host activity, by their Java names.
//
// The launch ad starts the home-key listener once; the resume ad asks and resets the flag; every
// full-screen ad resumes the host's player once it has opened. Each call takes the run's world,
// whose JavaBridge service it goes through. Each call releases its class
// handle, also when it fails. A missing class or method (or a run without a Java bridge) raises
// JavaException to the caller; nothing retries. Main thread only.
#pragma once

#include "platform/JavaBridge.h"

namespace quenzo::engine {
class World;
}

namespace quenzo {

class HostActivityBridge {
public:
    // The host activity, from the engine player's static field "currentActivity". The caller
    // keeps the handle for the whole run.
    static JavaHandle CurrentActivity(engine::World& world);
    // From now on the host records when the player leaves with the home key.
    static void StartHomeButtonListner(engine::World& world, JavaHandle currentActivity);
    // True when the player left with the home key since the last reset.
    static bool GetIsHomeButtonPressed(engine::World& world);
    static void ResetIsHomeButtonPressed(engine::World& world);
    // The host resumes the game's player behind a full-screen ad.
    static void ResumeZentra(engine::World& world);
};

}  // namespace quenzo

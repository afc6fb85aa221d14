// Runner: drives the engine's frames from the first to the last.
//
// main sets the engine up (scenes, store, script, trace), picks a runner for the mode (headless
// now; a window runner beside it), and calls run() once. The run ends at the runner's own limit
// or after the frame in which `stopRequested` first reads true (a script's `quit`). Main thread.
#pragma once

#include <functional>

namespace quenzo {

namespace engine {
class Engine;
}

class Runner {
public:
    virtual ~Runner() = default;
    virtual void run(engine::Engine& engine, const std::function<bool()>& stopRequested) = 0;
};

}  // namespace quenzo

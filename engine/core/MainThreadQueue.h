// MainThreadQueue: hands work from other threads to the main thread.
//
// SDK callbacks and worker-thread completions post here from any thread; the Engine runs the
// queued calls in posting order at the start of each frame, so game code only ever runs on the
// main thread. This mutex is the one lock between threads, and it lives inside the engine.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace quenzo::engine {

class MainThreadQueue {
public:
    void post(std::function<void()> call);
    // Main thread: runs what was posted before this call; calls posted meanwhile wait a frame.
    void drain();
    bool empty() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::function<void()>> pending_;
    std::vector<std::function<void()>> running_;
};

}  // namespace quenzo::engine

/*
 * Posted calls gather in one vector under the lock and run from a second without it, so a running
 * call may post again without deadlocking.
 */
#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <exception>

namespace quenzo::engine {

void MainThreadQueue::post(std::function<void()> call) {
    std::lock_guard lock(mutex_);
    pending_.push_back(std::move(call));
}

void MainThreadQueue::drain() {
    {
        std::lock_guard lock(mutex_);
        running_.swap(pending_);
    }
    for (auto& call : running_) {
        try {
            call();
        } catch (const std::exception& error) {
            Log::exception("[engine] main-thread call: {}", error.what());
        }
    }
    // Without this the next swap would hand finished calls back to pending_.
    running_.clear();
}

bool MainThreadQueue::empty() const {
    std::lock_guard lock(mutex_);
    return pending_.empty();
}

}  // namespace quenzo::engine

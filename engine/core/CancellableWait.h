// waitUnlessCancelled: waits for a future's value, or until `cancel` is set, whichever comes
// first.
//
// For a thread that must wait for work it cannot interrupt (a library being loaded) and still
// stop promptly when told to: the work goes on without it, and a later wait finds its value.
// `cancel` is looked at every `poll`; true once the future is ready (its value may be read). A
// deferred future is run on the waiting thread, which a cancel then does not interrupt.
#pragma once

#include <atomic>
#include <chrono>
#include <future>

namespace quenzo::engine {

template <typename T>
bool waitUnlessCancelled(const std::shared_future<T>& future, const std::atomic<bool>& cancel,
                         std::chrono::milliseconds poll = std::chrono::milliseconds(1)) {
    while (!cancel.load()) {
        const std::future_status status = future.wait_for(poll);
        if (status == std::future_status::deferred) {
            future.wait();  // runs here, on this thread: nothing else would
        }
        if (status != std::future_status::timeout) {
            return true;
        }
    }
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

}  // namespace quenzo::engine

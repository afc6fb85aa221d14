// WorkerTask: one job run on a thread of its own, its result picked up by the main thread.
//
// For work too long for a frame (decoding and encoding downloaded pictures, writing large
// files). The job counts as the engine's external work from start() until it has ended, so a
// headless run keeps to the wall clock meanwhile. The main thread polls isDone() (a routine's
// waitUntil) and then reads the result. The job must own everything it touches: the task may be
// dropped, or its engine gone, before the job ends; the state they share lives until both let
// go. A job that throws ends with no result.
#pragma once

#include "engine/core/ExternalWork.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

namespace quenzo::engine {

template <typename T>
class WorkerTask {
public:
    WorkerTask() = default;

    static WorkerTask start(const ExternalWork& work, std::function<T()> job) {
        WorkerTask task;
        task.state_ = std::make_shared<State>();
        std::thread([state = task.state_, scope = work.begin(), job = std::move(job)]() mutable {
            try {
                state->result = job();
            } catch (...) {
                state->result.reset();
            }
            state->done.store(true, std::memory_order_release);
            scope.end();
        }).detach();
        return task;
    }

    bool isDone() const { return state_ && state_->done.load(std::memory_order_acquire); }
    // Once done: the job's result, or nothing when it threw.
    std::optional<T>& result() { return state_->result; }

private:
    struct State {
        std::atomic<bool> done{false};
        std::optional<T> result;
    };

    std::shared_ptr<State> state_;
};

}  // namespace quenzo::engine

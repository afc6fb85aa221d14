// WorkerTask: one job run on the run's worker pool, its result picked up by the main thread.
//
// For work too long for a frame (decoding and encoding downloaded pictures, writing large
// files). The job counts as the engine's external work from start() until it has ended (or was
// dropped unrun at shutdown), so a headless run keeps to the wall clock meanwhile. The main
// thread polls isDone() (a routine's waitUntil) and then reads the result. The job must own
// everything it touches: the task may be dropped, or its engine gone, before the job ends; the
// state they share lives until both let go. A job that throws ends with no result; a job the
// pool dropped never becomes done.
#pragma once

#include "engine/core/ExternalWork.h"
#include "engine/core/WorkerPool.h"

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace quenzo::engine {

template <typename T>
class WorkerTask {
public:
    WorkerTask() = default;

    static WorkerTask start(WorkerPool& pool, const ExternalWork& work, std::function<T()> job) {
        WorkerTask task;
        task.state_ = std::make_shared<State>();
        // The closure is copyable for std::function; the scope inside it is shared for that.
        auto scope = std::make_shared<ExternalWork::Scope>(work.begin());
        pool.submit([state = task.state_, scope, job = std::move(job)]() mutable {
            try {
                state->result = job();
            } catch (...) {
                state->result.reset();
            }
            state->done.store(true, std::memory_order_release);
            scope->end();
        });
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

/*
 * Feeds a locked queue of jobs to threads that submit() starts one per call up to kThreads; the
 * destructor sets stopping_, wakes them all and joins them.
 */
#include "engine/core/WorkerPool.h"

#include <utility>

namespace quenzo::engine {

WorkerPool::~WorkerPool() {
    // Declared outside the lock so that the dropped jobs, and whatever they captured, are
    // destroyed with the mutex free.
    std::deque<std::function<void()>> dropped;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        dropped.swap(jobs_);
    }
    wake_.notify_all();
    for (std::thread& thread : threads_) {
        thread.join();
    }
}

void WorkerPool::submit(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) {
            return;
        }
        jobs_.push_back(std::move(job));
        if (threads_.size() < kThreads) {
            threads_.emplace_back([this] { run(); });
        }
    }
    wake_.notify_one();
}

std::size_t WorkerPool::threads() const {
    std::lock_guard lock(mutex_);
    return threads_.size();
}

void WorkerPool::run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            // The condition is checked before sleeping, so a job queued ahead of the wait is not
            // missed.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) {
                return;
            }
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job();
    }
}

}  // namespace quenzo::engine

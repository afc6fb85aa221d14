// WorkerPool: the run's few worker threads, for work too long for a frame (decoding and encoding
// pictures, writing large files).
//
// Jobs run in the order given, a few at a time, however many are queued. The threads start with
// the first job and are joined when the pool goes (at the end of the run): a job under way is
// finished, one still queued is dropped unrun, so no thread outlives the run. Callers go through
// WorkerTask, which hands back a job's result. Any thread may submit.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace quenzo::engine {

class WorkerPool {
public:
    static constexpr std::size_t kThreads = 2;

    WorkerPool() = default;
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Queues the job; it must not throw (WorkerTask catches for its jobs).
    void submit(std::function<void()> job);
    // Threads started so far (none before the first job).
    std::size_t threads() const;

private:
    void run();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;
    bool stopping_ = false;
};

}  // namespace quenzo::engine

// The run's worker pool: however many jobs come, a few threads run them, and when the pool goes
// the job under way is finished and the threads are joined, so no job runs after the run.
#include "engine/core/WorkerPool.h"
#include "engine/core/WorkerTask.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace quenzo::engine {
namespace {

TEST(WorkerPool, ManyTasksRunOnAFewThreadsAndAThrowingJobEndsWithoutAResult) {
    WorkerPool pool;
    ExternalWork work;
    std::vector<WorkerTask<int>> tasks;
    for (int i = 0; i < 200; ++i) {
        tasks.push_back(WorkerTask<int>::start(pool, work, [i] {
            if (i == 7) {
                throw std::runtime_error("no");
            }
            return i * 2;
        }));
    }
    EXPECT_LE(pool.threads(), WorkerPool::kThreads);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (work.inFlight() && std::chrono::steady_clock::now() < giveUp) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(work.inFlight());
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(tasks[i].isDone());
        EXPECT_EQ(tasks[i].result(), i == 7 ? std::nullopt : std::optional<int>(i * 2));
    }
    EXPECT_EQ(pool.threads(), WorkerPool::kThreads);
}

TEST(WorkerPool, GoingAwayFinishesTheJobsUnderWayDropsTheQueuedOnesAndEndsTheirWork) {
    std::atomic<int> started{0};
    std::atomic<int> finished{0};
    ExternalWork work;
    {
        WorkerPool pool;
        for (int i = 0; i < 20; ++i) {
            WorkerTask<int>::start(pool, work, [&] {
                ++started;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                ++finished;
                return 0;
            });
        }
        while (started.load() < static_cast<int>(WorkerPool::kThreads)) {
            std::this_thread::yield();
        }
    }
    // Nothing runs once the pool has gone: what started has finished, the rest never started.
    const int startedWhenGone = started.load();
    EXPECT_EQ(finished.load(), startedWhenGone);
    EXPECT_LT(startedWhenGone, 20);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_EQ(started.load(), startedWhenGone);
    EXPECT_FALSE(work.inFlight());
}

}  // namespace
}  // namespace quenzo::engine

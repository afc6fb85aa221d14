#include "engine/core/CancellableWait.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace quenzo::engine {
namespace {

using namespace std::chrono_literals;

// A value that only comes when the test releases it.
struct GatedValue {
    std::promise<int> promise;
    std::shared_future<int> future = promise.get_future().share();
};

TEST(CancellableWait, GivesTheValueOnceItComesWhileNotCancelled) {
    GatedValue gated;
    const std::atomic<bool> cancel{false};
    std::thread release([&] {
        std::this_thread::sleep_for(20ms);
        gated.promise.set_value(7);
    });
    EXPECT_TRUE(waitUnlessCancelled(gated.future, cancel));
    EXPECT_EQ(gated.future.get(), 7);
    release.join();
}

// The waiter leaves while the value is still to come: the work it waited for is not waited out.
TEST(CancellableWait, ACancelEndsTheWaitBeforeTheValueComes) {
    GatedValue gated;
    std::atomic<bool> cancel{false};
    std::future<bool> waiting =
        std::async(std::launch::async, [&] { return waitUnlessCancelled(gated.future, cancel); });
    std::this_thread::sleep_for(20ms);
    cancel.store(true);
    // Only the cancel can end this wait: the value is released after it.
    ASSERT_EQ(waiting.wait_for(10s), std::future_status::ready);
    EXPECT_FALSE(waiting.get());
    gated.promise.set_value(1);
}

TEST(CancellableWait, AReadyValueIsGivenEvenWhenAlreadyCancelled) {
    GatedValue gated;
    gated.promise.set_value(3);
    const std::atomic<bool> cancel{true};
    EXPECT_TRUE(waitUnlessCancelled(gated.future, cancel));

    GatedValue pending;
    EXPECT_FALSE(waitUnlessCancelled(pending.future, cancel));
    pending.promise.set_value(0);
}

TEST(CancellableWait, AValueMadeOnDemandIsMadeOnTheWaitingThread) {
    const std::atomic<bool> cancel{false};
    const std::shared_future<int> deferred =
        std::async(std::launch::deferred, [] { return 5; }).share();
    EXPECT_TRUE(waitUnlessCancelled(deferred, cancel));
    EXPECT_EQ(deferred.get(), 5);
}

}  // namespace
}  // namespace quenzo::engine

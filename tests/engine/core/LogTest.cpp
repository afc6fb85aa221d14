/*
 * Checks that log observers may log, be removed and remove themselves while messages are being
 * delivered, also from several threads. Calls that could deadlock run on a separate thread with a
 * time limit, so a deadlock becomes a failed expectation. Console output is switched off during
 * each test and on again afterwards, since that setting is shared by the whole process.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace quenzo::engine {
namespace {

using namespace std::chrono_literals;

// Runs `work` on a thread of its own; false when it has not finished in time (a deadlock). The
// thread is left behind then, so the failure shows instead of hanging the suite.
bool finishesInTime(std::function<void()> work) {
    // Shared with the thread, which may finish after this function has given up and returned; a
    // local promise would be gone by then.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    std::thread([work = std::move(work), done] {
        work();
        done->set_value();
    }).detach();
    return finished.wait_for(5s) == std::future_status::ready;
}

TEST(LogObservers, AnObserverThatLogsReachesTheOthersWithoutDeadlock) {
    Log::setConsoleEnabled(false);
    LogCapture capture;
    // Logs from inside an observer. It answers only the exact ping text, so its own echo cannot
    // set off another one.
    const int echo = Log::addObserver([](LogLevel, std::string_view text) {
        if (text == "[test] ping") {
            Log::info("[test] echo of a ping");
        }
    });
    EXPECT_TRUE(finishesInTime([] { Log::info("[test] ping"); }));
    Log::removeObserver(echo);
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(capture.contains(LogLevel::Info, "[test] ping"));
    EXPECT_EQ(capture.count(LogLevel::Info, "[test] echo of a ping"), 1)
        << "the echo reaches the others once and never loops back";
}

TEST(LogObservers, RemovalWaitsForACallInFlightOnAnotherThread) {
    Log::setConsoleEnabled(false);
    std::atomic<bool> entered{false};
    std::atomic<bool> returned{false};
    const int slow = Log::addObserver([&](LogLevel, std::string_view text) {
        if (text == "[test] slow") {
            entered = true;
            std::this_thread::sleep_for(50ms);
            returned = true;
        }
    });
    std::thread writer([] { Log::info("[test] slow"); });
    // Waits until the observer is really running; otherwise the removal below could come before
    // the call and prove nothing.
    while (!entered) {
        std::this_thread::yield();
    }
    EXPECT_TRUE(finishesInTime([] { Log::info("[test] logged while another call runs"); }));
    Log::removeObserver(slow);
    // The flag is set only after the 50 ms sleep, so a removal that returned during the call would
    // usually find it still false.
    EXPECT_TRUE(returned) << "what the observer captured may go once removal returns";
    writer.join();
    Log::setConsoleEnabled(true);
}

TEST(LogObservers, AnObserverMayRemoveItselfWhileItRuns) {
    Log::setConsoleEnabled(false);
    int id = 0;
    int calls = 0;
    // The id is captured by reference because it is known only once addObserver has returned;
    // nothing is logged in between.
    id = Log::addObserver([&](LogLevel, std::string_view) {
        ++calls;
        Log::removeObserver(id);
    });
    EXPECT_TRUE(finishesInTime([] { Log::info("[test] first"); }));
    Log::info("[test] second");
    Log::setConsoleEnabled(true);
    // The first message triggers the removal, so the second no longer reaches the observer.
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quenzo::engine

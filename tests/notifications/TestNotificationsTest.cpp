/*
 * Runs TestNotifications against a local notification service with a clock that the tests move by
 * hand. Losing focus puts an invitation on the schedule, and starting or regaining focus withdraws
 * it. The service posts what has come due when a frame runs, so each step of the clock is followed
 * by a frame. Results are read from the service's count and from the trace lines it writes, and a
 * restart builds a new service over the same file to show what was kept.
 */
#include "notifications/TestNotifications.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "platform/local/LocalNotificationsLocal.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

namespace quenzo {
namespace {

using Clock = LocalNotificationsLocal::Clock;
using std::chrono::hours;
using std::chrono::minutes;

class TestNotificationsTest : public ::testing::Test {
protected:
    TestNotificationsTest() {
        engine::Log::setConsoleEnabled(false);
        restart();
    }

    // A new run: a new engine-side service reading the same schedule file.
    void restart() {
        // Providing the new service replaces the old one, so the pointer is cleared first and
        // never left on an object that is gone.
        service = nullptr;
        // The clock reads the fixture's now at each call, so a test moves time by changing that
        // member.
        auto local = std::make_unique<LocalNotificationsLocal>(
            engine, LocalNotificationsLocal::Config{.scheduleFile = data.path() / "n.json",
                                                    .now = [this] { return now; }});
        // Taken before the move, which leaves local empty; the object itself stays at the same
        // address.
        service = local.get();
        engine.services().provide<LocalNotifications>(std::move(local));
    }

    // Adds a new component on each call; the frame lets it start, which also withdraws whatever
    // was scheduled before.
    TestNotifications& start() {
        auto& component = engine.createObject("Notifications").addComponent<TestNotifications>();
        engine.frame(1.0 / 60.0);
        return component;
    }

    // Picks the trace lines with this action, in the order they were written. It returns copies,
    // so a list taken earlier does not grow and has to be asked for again.
    std::vector<nlohmann::json> actions(const std::string& action) const {
        std::vector<nlohmann::json> found;
        for (const auto& line : trace.lines("notification")) {
            if (line["action"] == action) {
                found.push_back(line);
            }
        }
        return found;
    }

    // The order matters. The trace capture needs the engine and goes before it, and the engine,
    // which owns the service, goes before the clock and the folder that the service uses.
    test::ScratchFolder data{"notifications"};
    // A fixed moment, so the outcome does not depend on the real time.
    Clock::time_point now = Clock::time_point(hours(24 * 365 * 50));
    engine::Engine engine;
    test::TraceCapture trace{engine.trace()};
    LocalNotificationsLocal* service = nullptr;
};

TEST_F(TestNotificationsTest, LosingFocusSchedulesTheInvitationOnTheChannel) {
    start();
    engine.sendFocus(false);
    ASSERT_EQ(service->scheduledCount(), 1u);
    auto channel = actions("channel");
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0]["id"], "channel_id");
    EXPECT_EQ(channel[0]["name"], "Default Channel");
    EXPECT_EQ(channel[0]["description"], "Generic notifications");
    EXPECT_EQ(channel[0]["importance"], 4);
    auto scheduled = actions("scheduled");
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0]["channel"], "channel_id");
    EXPECT_EQ(scheduled[0]["title"], "Quenzo");
    EXPECT_EQ(scheduled[0]["text"], "hey, come and play Quenzo");
    // The first notice is due after 1800 s and then repeats every 86400 s.
    EXPECT_EQ(scheduled[0]["delay_s"], 30 * 60);
    EXPECT_EQ(scheduled[0]["repeat_s"], 24 * 60 * 60);
    EXPECT_EQ(scheduled[0]["small_icon"], "");
    EXPECT_EQ(scheduled[0]["large_icon"], "");
    EXPECT_EQ(scheduled[0]["data"], "Quenzo");
}

TEST_F(TestNotificationsTest, ReturningWithinHalfAnHourWithdrawsItBeforeItIsShown) {
    start();
    engine.sendFocus(false);
    // One minute short of the delay, so nothing is due in this frame.
    now += minutes(29);
    engine.frame(1.0 / 60.0);
    engine.sendFocus(true);
    // Far past the first due time: an invitation still on the schedule would be posted in the next
    // frame.
    now += hours(48);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(service->scheduledCount(), 0u);
    EXPECT_TRUE(actions("delivered").empty());
    EXPECT_EQ(actions("channel").size(), 1u) << "initialising again registers nothing new";
}

TEST_F(TestNotificationsTest, AnUnansweredInvitationIsPostedAfterHalfAnHourThenDaily) {
    start();
    engine.sendFocus(false);
    now += minutes(30);
    engine.frame(1.0 / 60.0);
    // Only 23 hours after the first notice, so the count stays at one; the hour added next
    // completes the day and brings the second.
    now += hours(23);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(actions("delivered").size(), 1u);
    now += hours(1);
    engine.frame(1.0 / 60.0);
    now += hours(24 * 10);  // ten days away: posted once, not once per missed day
    engine.frame(1.0 / 60.0);
    auto delivered = actions("delivered");
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0]["text"], "hey, come and play Quenzo");
    // Posting does not use the invitation up: it repeats until it is withdrawn.
    EXPECT_EQ(service->scheduledCount(), 1u);
}

TEST_F(TestNotificationsTest, TheScheduleSurvivesARestartAndStartWithdrawsIt) {
    start();
    engine.sendFocus(false);
    restart();
    EXPECT_EQ(service->scheduledCount(), 1u);
    start();
    EXPECT_EQ(service->scheduledCount(), 0u);
    // Reading the file once more shows that the withdrawal was saved too, not just made in memory.
    restart();
    EXPECT_EQ(service->scheduledCount(), 0u);
}

TEST_F(TestNotificationsTest, SendOperationsBelowOneSecondScheduleNothing) {
    TestNotifications& notifications = start();
    // The delay decides: 0 and negative values are dropped whatever the repeat interval is,
    // without even a trace line.
    notifications.SendNotification(0);
    notifications.SendNotification(-5);
    notifications.SendRepeatNotification(0, 10, "body");
    notifications.SendRepeatNotification(-1, 0, "body");
    EXPECT_EQ(service->scheduledCount(), 0u);
    EXPECT_TRUE(actions("scheduled").empty());

    notifications.SendNotification(5);
    notifications.SendRepeatNotification(2, 7, "come back");
    auto scheduled = actions("scheduled");
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_EQ(scheduled[0]["text"], "Notification body");
    EXPECT_EQ(scheduled[0]["delay_s"], 5);
    // A single notice is traced with a null interval, which tells it apart from a repeating one.
    EXPECT_TRUE(scheduled[0]["repeat_s"].is_null());
    EXPECT_EQ(scheduled[0]["data"], "Opened from Pallo Notification");
    EXPECT_EQ(scheduled[1]["text"], "come back");
    EXPECT_EQ(scheduled[1]["delay_s"], 2);
    EXPECT_EQ(scheduled[1]["repeat_s"], 7);
    EXPECT_EQ(scheduled[1]["data"], "Quenzo");
}

TEST_F(TestNotificationsTest, ADamagedScheduleFileIsLoggedAndStartsEmpty) {
    // Builds an entry that is sound but for the times passed in, so those are what the file is
    // refused for.
    const auto entry = [](const std::string& times) {
        return R"({"scheduled":[{"channel":"channel_id","title":"t","text":"x",)" + times + "}]}";
    };
    // Broken syntax, wrong types, times at the limits of a signed 64-bit integer, where converting
    // units would overflow, and arrays nested 100000 deep, which could exhaust the stack of a
    // recursive reader.
    const std::string damaged[] = {
        "{oops",
        R"({"scheduled":3})",
        R"({"scheduled":[{"title":1}]})",
        entry(R"("due_ms":9223372036854775807)"),
        entry(R"("due_ms":-9223372036854775807)"),
        entry(R"("due_ms":0,"repeat_s":9223372036854775807)"),
        entry(R"("due_ms":0,"delay_s":-9223372036854775807)"),
        "{\"scheduled\":" + std::string(100000, '[') + std::string(100000, ']') + "}",
    };
    for (const std::string& content : damaged) {
        data.write("n.json", content);
        // A new capture for each content, opened before the restart, so an error logged for an
        // earlier file cannot satisfy the check.
        engine::LogCapture log;
        restart();
        EXPECT_EQ(service->scheduledCount(), 0u) << content.substr(0, 80);
        EXPECT_TRUE(log.contains(engine::LogLevel::Error, "[notifications]"))
            << content.substr(0, 80);
    }
}

TEST_F(TestNotificationsTest, AFifoInPlaceOfTheScheduleIsRefusedWithoutBlocking) {
    // mkfifo fails if the path exists, so a schedule file is cleared away first; removing one that
    // is not there is no error.
    std::filesystem::remove(data.path() / "n.json");
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a service that simply opened the path would hang the test.
    ASSERT_EQ(::mkfifo((data.path() / "n.json").c_str(), 0600), 0);
    engine::LogCapture log;
    restart();
    EXPECT_EQ(service->scheduledCount(), 0u);
    EXPECT_TRUE(log.contains(engine::LogLevel::Error, "not a regular file"));
}

TEST_F(TestNotificationsTest, OnlyTheFirstComponentBecomesTheInstance) {
    TestNotifications& first = start();
    // The second component starts while the first is still alive, and must leave instance as it
    // is.
    start();
    EXPECT_EQ(TestNotifications::instance.get(), &first);
}

}  // namespace
}  // namespace quenzo

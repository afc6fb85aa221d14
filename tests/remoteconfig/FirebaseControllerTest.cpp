/*
 * Tests the remote configuration controller against a scripted service, so that each fetch
 * outcome, status and text can be chosen by the test. A cycle runs from the dependency check on a
 * worker thread, through a fetch answered on the engine's main thread, to a notification whose
 * subscribers copy the active texts into preferences. The fixture's helpers turn the frames this
 * needs, and a pause followed by a resume starts another cycle. Tests set the service's fields
 * before the step that reads them, then check preferences, counters and log lines.
 */
#include "remoteconfig/FirebaseController.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "platform/PreferenceStore.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

namespace quenzo {
namespace {

using engine::LogCapture;
using engine::LogLevel;

// A service whose answers the test sets; the dependency check completes on a thread of its own.
class ScriptedRemoteConfig : public RemoteConfigService {
public:
    explicit ScriptedRemoteConfig(engine::Engine& engine) : engine_(engine) {}
    // Destroying a `std::thread` that is still joinable ends the process, so a started check is
    // waited for here. The join also keeps the worker from touching members that are gone.
    ~ScriptedRemoteConfig() override {
        if (worker_.joinable()) {
            worker_.join();
        }
    }

    void checkDependencies(std::function<void(DependencyStatus)> done) override {
        // Assigning over a joinable thread would end the process too, so an earlier check is
        // joined before a new one starts.
        if (worker_.joinable()) {
            worker_.join();
        }
        worker_ = std::thread([this, done] {
            done(status);
            // Set after the callback has returned, so a test that sees true knows the controller's
            // handler has already run on the worker.
            checked = true;
        });
    }
    void fetch(std::chrono::seconds minimumCacheAge,
               std::function<void(FetchResult)> done) override {
        lastCacheAge = minimumCacheAge;
        ++fetches;
        // The answer is queued rather than given inside the call, so `done` runs when the engine
        // works through its main-thread queue. `result` is read at that moment, not when the fetch
        // was asked for.
        engine_.mainThread().post([this, done] { done(result); });
    }
    void activate(std::function<void(bool)> done) override {
        engine_.mainThread().post([this, done] {
            // Replaces the whole active set instead of merging. A test that fills only `active` is
            // left with none of its values once activation has run, so tests that need them in
            // later cycles fill `fetched` as well.
            active = fetched;
            if (done) {
                done(true);
            }
        });
    }
    std::string value(std::string_view key) const override {
        auto found = active.find(std::string(key));
        return found == active.end() ? std::string() : found->second;
    }
    FetchInfo fetchInfo() const override { return info; }

    // Read on the worker thread without a lock, so a test changes it before the check starts.
    DependencyStatus status = DependencyStatus::Available;
    FetchResult result = FetchResult::Completed;
    FetchInfo info{.lastFetchStatus = LastFetchStatus::Success};
    std::map<std::string, std::string> fetched;
    std::map<std::string, std::string> active;
    std::atomic<int> fetches{0};
    std::atomic<bool> checked{false};
    // Starts at -1, a value no fetch should pass, so that a requested age of 0 can be told from no
    // fetch at all.
    std::chrono::seconds lastCacheAge{-1};

private:
    engine::Engine& engine_;
    std::thread worker_;
};

const std::map<std::string, std::string> kRemoteValues = {
    {"launchad", "2"}, {"LaunchAdTimeoutInSeconds", "8"}, {"app_resume_appopenad", "0"}};

class FirebaseControllerTest : public ::testing::Test {
protected:
    FirebaseControllerTest() {
        engine::Log::setConsoleEnabled(false);
        auto service = std::make_unique<ScriptedRemoteConfig>(engine);
        // The engine's service registry takes ownership; this plain pointer is only for scripting
        // the service while the registry holds it.
        remote = service.get();
        engine.services().provide<RemoteConfigService>(std::move(service));
    }

    // The counter is subscribed before the first frame, and so ahead of the controller's own
    // subscriber, which is added when the component starts. It therefore counts a notification
    // even if a text that does not parse ends it further on. Tests that want to see such an ending
    // add their own subscriber after this returns.
    FirebaseController& start() {
        auto& controller =
            engine.createObject("FirebaseController").addComponent<FirebaseController>();
        controller.RemoteConfigSuccess.push_back([this] { ++notifications; });
        frames(1);
        waitUntil([&] { return remote->checked.load(); });
        // The check has finished on its worker, but what it leads to is queued for the main
        // thread. These frames carry out the fetch answer and the work queued behind it.
        frames(2);
        return controller;
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) {
            engine.frame(1.0 / 60.0);
        }
    }

    // The dependency check runs on a worker: wait for it, bounded.
    void waitUntil(const std::function<bool()>& done) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_TRUE(done());
    }

    // Both calls are needed, since it is the return that starts a fetch and not the pause. The two
    // frames then let the queued answers run.
    void resume() {
        engine.sendPause(true);
        engine.sendPause(false);
        frames(2);
    }

    engine::Engine engine;
    test::TestServices services{engine};
    PreferenceStore& store = services.memoryPreferences();
    ScriptedRemoteConfig* remote = nullptr;
    int notifications = 0;
};

TEST_F(FirebaseControllerTest, ActiveTextsLandInTheThreePreferenceKeys) {
    remote->active = kRemoteValues;
    FirebaseController& controller = start();
    EXPECT_EQ(remote->fetches, 1);
    EXPECT_EQ(remote->lastCacheAge, std::chrono::seconds(0));
    EXPECT_TRUE(controller.isFirebaseInitialized);
    EXPECT_EQ(store.getInt("LaunchAdStatusInRemoteConfig", -1), 2);
    EXPECT_EQ(store.getInt("LaunchAdTimeoutInRemoteConfig", -1), 8);
    EXPECT_EQ(store.getInt("AppResumeAppOpenAdStatusInRemoteConfig", -1), 0);
    EXPECT_EQ(controller.appOpenResumeState, 0);
}

TEST_F(FirebaseControllerTest, ValuesFetchedInACycleAreReadOnlyInTheNextOne) {
    // `active` is left empty, so the first cycle finds nothing to store. Activation then moves
    // these texts over, and the cycle after the resume reads them.
    remote->fetched = kRemoteValues;
    start();
    EXPECT_FALSE(store.hasKey("LaunchAdStatusInRemoteConfig"));
    resume();
    EXPECT_EQ(store.getInt("LaunchAdStatusInRemoteConfig", -1), 2);
}

TEST_F(FirebaseControllerTest, AValueThatIsNotAnIntegerStopsTheCycleAtItsKey) {
    // Old values that differ from anything remote show which keys were written. "launchad" is
    // stored as 1, the missing timeout stops the cycle and leaves 15, and the third key keeps 1
    // although a remote "0" was there for it.
    store.setInt("LaunchAdTimeoutInRemoteConfig", 15);
    store.setInt("AppResumeAppOpenAdStatusInRemoteConfig", 1);
    remote->active = {{"launchad", "1"}, {"app_resume_appopenad", "0"}};
    LogCapture log;
    FirebaseController& controller = start();
    int laterSubscriber = 0;
    controller.RemoteConfigSuccess.push_back([&] { ++laterSubscriber; });
    resume();
    EXPECT_EQ(store.getInt("LaunchAdStatusInRemoteConfig", -1), 1);
    EXPECT_EQ(store.getInt("LaunchAdTimeoutInRemoteConfig", -1), 15);
    EXPECT_EQ(store.getInt("AppResumeAppOpenAdStatusInRemoteConfig", -1), 1);
    EXPECT_EQ(laterSubscriber, 0);
    EXPECT_TRUE(
        log.contains(LogLevel::Warning, "no remote value for \"LaunchAdTimeoutInSeconds\""));
}

// A fresh install (no value ever delivered) or a value that does not parse ends the notification,
// and only that: the completion still logs its outcome. A missing value is one line per run,
// however many cycles meet it (an info line while nothing at all has been delivered, a warning
// when the other values came without it); a value that is there but not a number is an error
// each time.
TEST_F(FirebaseControllerTest, AValueThatDoesNotParseEndsOnlyTheNotification) {
    struct Case {
        std::string what;
        std::map<std::string, std::string> active;
        FetchResult result;
        FetchInfo info;
        std::string outcome;
        LogLevel level;
        std::string logged;
        int loggedTimes;
    };
    // 100 seconds after the epoch is one minute and forty seconds, hence 00:01:40 in the expected
    // line.
    const FetchInfo throttled{
        .lastFetchStatus = LastFetchStatus::Failure,
        .lastFetchFailureReason = FetchFailureReason::Throttled,
        .throttledEndTime = FetchInfo::Clock::time_point(std::chrono::seconds(100))};
    const FetchInfo failed{.lastFetchStatus = LastFetchStatus::Failure,
                           .lastFetchFailureReason = FetchFailureReason::Error};
    // Each case runs three cycles, one at the start and two resumes, so the outcome is logged
    // three times. The text that is no number is reported three times as well, with its escape
    // byte written out as `\x1b`, while the missing value is reported once. The second fresh
    // install expects a line of its own, so the once-only rule starts over with a new controller.
    const Case cases[] = {
        {"fresh install, failed fetch",
         {},
         FetchResult::Failed,
         failed,
         "Fetch encountered an error.",
         LogLevel::Info,
         "no remote value for \"launchad\"",
         1},
        {"fresh install, throttled",
         {},
         FetchResult::Failed,
         throttled,
         "Fetch throttled until 1970-01-01 00:01:40 UTC",
         LogLevel::Info,
         "no remote value for \"launchad\"",
         1},
        {"a value that is no number",
         {{"launchad", "yes\x1b[2J"}},
         FetchResult::Failed,
         failed,
         "Fetch encountered an error.",
         LogLevel::Error,
         "is not an integer: \"yes\\x1b[2J\"",
         3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        auto& controller =
            engine.createObject("FirebaseController").addComponent<FirebaseController>();
        remote->active = c.active;
        // Same texts in both sets, so activation changes nothing and all three cycles meet the
        // same value.
        remote->fetched = c.active;
        remote->result = c.result;
        remote->info = c.info;
        frames(1);
        int laterSubscriber = 0;
        // Added after the controller's own subscriber, so any call would mean that the bad value
        // had not ended the notification.
        controller.RemoteConfigSuccess.push_back([&] { ++laterSubscriber; });
        waitUntil([&] { return remote->checked.load(); });
        frames(2);
        resume();
        resume();
        EXPECT_EQ(log.count(LogLevel::Info, c.outcome), 3);
        EXPECT_EQ(log.count(c.level, c.logged), c.loggedTimes);
        EXPECT_EQ(log.count(LogLevel::Exception, ""), 0);
        EXPECT_EQ(laterSubscriber, 0);
        // The controller has to be gone before the next case creates another, because a second one
        // beside a living first destroys itself. The flag is reset so that the next wait is for
        // the new check and not satisfied by the old one.
        engine.destroy(controller.sceneObject());
        frames(1);
        remote->checked = false;
    }
}

TEST_F(FirebaseControllerTest, RemoteTextsParseAsDecimalIntegersOnly) {
    struct Case {
        std::string text;
        std::optional<int> stored;
    };
    // Surrounding white space and a single sign are accepted. Fractions, hex, a doubled or
    // detached sign and empty text are refused, as is 2147483648, one more than a 32-bit int can
    // hold.
    const Case cases[] = {{"7", 7},     {" 5 ", 5},         {"+3", 3},    {"-2", -2},
                          {"\t4\n", 4}, {"1.5", {}},        {"yes", {}},  {"", {}},
                          {"+-1", {}},  {"2147483648", {}}, {"0x10", {}}, {"- 1", {}}};
    FirebaseController& controller = start();
    for (const Case& c : cases) {
        // Removing the key first means that a value left by the previous case cannot pass for one
        // stored by this case.
        store.deleteKey("LaunchAdStatusInRemoteConfig");
        remote->active = {{"launchad", c.text}};
        try {
            controller.AssignLaunchAdStatusValues();
        } catch (const std::invalid_argument&) {
        }
        EXPECT_EQ(store.hasKey("LaunchAdStatusInRemoteConfig"), c.stored.has_value())
            << '"' << c.text << '"';
        if (c.stored) {
            EXPECT_EQ(store.getInt("LaunchAdStatusInRemoteConfig"), *c.stored) << c.text;
        }
    }
}

TEST_F(FirebaseControllerTest, UnavailableServicesFetchNothingEvenOnResume) {
    remote->status = DependencyStatus::UnavailableMissing;
    remote->active = kRemoteValues;
    LogCapture log;
    FirebaseController& controller = start();
    resume();
    resume();
    EXPECT_EQ(remote->fetches, 0);
    EXPECT_FALSE(controller.isFirebaseInitialized);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(store.hasKey("LaunchAdStatusInRemoteConfig"));
    EXPECT_FALSE(store.hasKey("LaunchAdTimeoutInRemoteConfig"));
    EXPECT_FALSE(store.hasKey("AppResumeAppOpenAdStatusInRemoteConfig"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "UnavailableMissing"));
}

TEST_F(FirebaseControllerTest, EachReturnFromTheBackgroundStartsExactlyOneFetch) {
    remote->active = kRemoteValues;
    start();
    ASSERT_EQ(remote->fetches, 1);
    ASSERT_EQ(notifications, 1);
    // The start accounts for the first fetch, so after resume number n the totals are n + 1: 2, 3
    // and 4.
    for (int round = 2; round <= 4; ++round) {
        resume();
        EXPECT_EQ(remote->fetches, round);
        EXPECT_EQ(notifications, round);
    }
    engine.sendPause(true);
    frames(3);
    EXPECT_EQ(remote->fetches, 4) << "pausing alone fetches nothing";
}

TEST_F(FirebaseControllerTest, ASuccessfulFetchLogsReadyBeforeAndAfterOneNotification) {
    remote->active = kRemoteValues;
    LogCapture log;
    auto& controller = engine.createObject("FirebaseController").addComponent<FirebaseController>();
    controller.RemoteConfigSuccess.push_back([] { engine::Log::info("subscriber told"); });
    frames(1);
    waitUntil([&] { return remote->checked.load(); });
    frames(2);
    std::vector<std::string> order;
    for (const auto& line : log.lines()) {
        // The ready line ends in a time that varies, so it is matched by its beginning and cut to
        // 16 characters, giving "Remote data load". "subscriber told" has 15 characters and stays
        // whole.
        if (line.text.find("Remote data loaded and ready (last fetch time ") == 0 ||
            line.text == "subscriber told" || line.text == "Fetch completed successfully!") {
            order.push_back(line.text.substr(0, 16));
        }
    }
    EXPECT_EQ(order, (std::vector<std::string>{"Fetch completed ", "Remote data load",
                                               "subscriber told", "Remote data load"}));
}

TEST_F(FirebaseControllerTest, AFailedFetchNotifiesInItsBranchAndAgainWhileTheLastStatusIsSuccess) {
    remote->active = kRemoteValues;
    // The service's last status stays at Success, so the two answers disagree: the failed result
    // brings one notification and the successful status a second.
    remote->result = FetchResult::Failed;
    LogCapture log;
    start();
    EXPECT_EQ(notifications, 2);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Fetch encountered an error."));
}

TEST_F(FirebaseControllerTest, FailureReasonsAreLoggedWithoutAnotherNotification) {
    struct Case {
        FetchResult result;
        LastFetchStatus status;
        FetchFailureReason reason;
        std::string line;
    };
    const Case cases[] = {
        {FetchResult::Failed, LastFetchStatus::Failure, FetchFailureReason::Throttled,
         "Fetch throttled until 1970-01-01 00:01:40 UTC"},
        {FetchResult::Failed, LastFetchStatus::Failure, FetchFailureReason::Error,
         "Fetch failed for unknown reason"},
        {FetchResult::Cancelled, LastFetchStatus::Pending, FetchFailureReason::Invalid,
         "Latest Fetch call still pending."},
    };
    remote->active = kRemoteValues;
    remote->fetched = kRemoteValues;
    FirebaseController& controller = start();
    for (const Case& c : cases) {
        // With a status other than Success the second notification does not come, so each case
        // adds exactly one. Calling `FetchComplete` directly tries the status and reason without
        // running a whole cycle.
        remote->info = {
            .lastFetchStatus = c.status,
            .lastFetchFailureReason = c.reason,
            .throttledEndTime = FetchInfo::Clock::time_point(std::chrono::seconds(100))};
        LogCapture log;
        int before = notifications;
        controller.FetchComplete(c.result);
        EXPECT_EQ(notifications, before + 1) << c.line;
        EXPECT_TRUE(log.contains(LogLevel::Info, c.line)) << c.line;
    }
}

TEST_F(FirebaseControllerTest, ASecondCopyDestroysItselfAndNeverFetches) {
    remote->active = kRemoteValues;
    FirebaseController& first = start();
    engine::SceneObject& copy = engine.createObject("FirebaseController (copy)");
    copy.addComponent<FirebaseController>();
    frames(2);
    EXPECT_EQ(FirebaseController::instance.get(), &first);
    EXPECT_EQ(engine.find("FirebaseController (copy)"), nullptr);
    resume();
    // One fetch from the start and one from the resume. A copy that still listened for the resume
    // would push this higher.
    EXPECT_EQ(remote->fetches, 2);
}

}  // namespace
}  // namespace quenzo

/*
 * Drives coroutine routines and tweens through engine frames of a sixtieth of a second and checks
 * on which frame their effects appear. The fixture owns an engine and one host component; a test
 * starts a routine on the host, steps frames, then compares recorded events, counters or flags. A
 * routine runs at once up to its first co_await, and later frames resume it. Tweens are stepped by
 * the same frames and judged by the camera's height or the progress they report.
 */
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Host : public Component {};

struct RoutineFixture : ::testing::Test {
    Engine engine;
    Host& host = engine.createObject("host").addComponent<Host>();
    std::vector<std::string> events;

    void frames(int n) {
        for (int i = 0; i < n; ++i) {
            engine.frame(kFrame);
        }
    }
    uint64_t frame() const { return engine.time().frameCount(); }
};

TEST_F(RoutineFixture, CodeBeforeTheFirstWaitRunsInsideStart) {
    // A lambda coroutine reaches its captures through the closure object, not through copies of
    // its own, so the closure needs a name that outlives the last resume; calling a temporary
    // lambda here would leave them dangling.
    auto routine = [this]() -> Routine {
        events.push_back("before");
        co_await nextFrame();
        events.push_back("after");
    };
    host.startRoutine(routine());
    EXPECT_EQ(events, (std::vector<std::string>{"before"}));
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
}

TEST_F(RoutineFixture, EachWaitKindResumesOnItsFrame) {
    struct Case {
        const char* name;
        std::function<Wait()> wait;
        uint64_t expectedFrame;  // frames are counted from 1; the routine starts after frame 1
    };
    bool flag = false;
    // The start is after frame 1, so 0.1 s at 60 frames a second is six more frames: 1 + 6 = 7.
    // The flag is set once frame 3 is over, so frame 4 is the first to see it.
    const std::vector<Case> cases = {
        {"next frame", [] { return nextFrame(); }, 2},
        {"zero seconds", [] { return waitSeconds(0.0); }, 2},
        {"0.1 game seconds", [] { return waitSeconds(0.1); }, 7},
        {"0.1 real seconds", [] { return waitRealSeconds(0.1); }, 7},
        {"end of frame", [] { return endOfFrame(); }, 2},
        {"until flag", [&] { return waitUntil([&] { return flag; }); }, 4},
    };
    for (const Case& c : cases) {
        // An engine of its own per case, so every wait starts from the same frame.
        Engine caseEngine;
        Host& caseHost = caseEngine.createObject("host").addComponent<Host>();
        caseEngine.frame(kFrame);
        flag = false;
        uint64_t resumedAt = 0;
        auto routine = [&]() -> Routine {
            co_await c.wait();
            resumedAt = caseEngine.time().frameCount();
        };
        caseHost.startRoutine(routine());
        for (int i = 0; i < 10; ++i) {
            if (caseEngine.time().frameCount() == 3) {
                flag = true;
            }
            caseEngine.frame(kFrame);
        }
        EXPECT_EQ(resumedAt, c.expectedFrame) << c.name;
    }
}

TEST_F(RoutineFixture, EndOfFrameResumesAfterTheRoutinePhaseOfTheSameFrame) {
    auto waiter = [this]() -> Routine {
        co_await nextFrame();
        events.push_back("routine phase");
    };
    auto endWaiter = [this]() -> Routine {
        co_await endOfFrame();
        events.push_back("end of frame");
    };
    // Started before the other, so the expected order can come only from the frame's phases, not
    // from the order of starting.
    host.startRoutine(endWaiter());
    host.startRoutine(waiter());
    frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"routine phase", "end of frame"}));
}

TEST_F(RoutineFixture, TimeScaleZeroFreezesGameSecondsButNotRealSeconds) {
    bool game = false;
    bool real = false;
    auto gameWait = [&]() -> Routine {
        co_await waitSeconds(0.5);
        game = true;
    };
    auto realWait = [&]() -> Routine {
        co_await waitRealSeconds(0.5);
        real = true;
    };
    host.startRoutine(gameWait());
    host.startRoutine(realWait());
    engine.time().setTimeScale(0.0f);
    frames(60);
    EXPECT_TRUE(real);
    EXPECT_FALSE(game);
    engine.time().setTimeScale(1.0f);
    // 0.5 game seconds take 30 frames; the one extra absorbs rounding in the summed frame times.
    frames(31);
    EXPECT_TRUE(game);
}

TEST_F(RoutineFixture, StopByHandleAndByDestroyEndTheRoutine) {
    int ticks = 0;
    auto ticking = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    };
    RoutineHandle handle = host.startRoutine(ticking());
    frames(2);
    // One tick inside startRoutine and one in each of the two frames.
    EXPECT_EQ(ticks, 3);
    host.stopRoutine(handle);
    EXPECT_FALSE(engine.routines().isRunning(handle));
    frames(2);
    EXPECT_EQ(ticks, 3);

    host.startRoutine(ticking());
    engine.destroy(host.sceneObject());
    frames(3);
    // 3 from before, 1 at the new start and 1 in the first frame.
    EXPECT_EQ(ticks, 5);  // the destroy takes effect at the end of the first frame
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(RoutineFixture, ARoutineCanStopItselfAndStartAnother) {
    // Captured by reference and filled in only when startRoutine returns; the wait at the top of
    // the routine puts its first use after that.
    RoutineHandle self;
    auto second = [this]() -> Routine {
        events.push_back("second");
        co_return;
    };
    auto first = [&]() -> Routine {
        co_await nextFrame();
        host.startRoutine(second());
        // Stopping the running routine does not cut it off here: it goes on to its next co_await
        // and is not resumed from there.
        host.stopRoutine(self);
        co_await nextFrame();
        events.push_back("first continued");
    };
    self = host.startRoutine(first());
    frames(3);
    EXPECT_EQ(events, (std::vector<std::string>{"second"}));
}

TEST_F(RoutineFixture, AnExceptionEndsOnlyThatRoutine) {
    LogCapture log;
    auto throwing = []() -> Routine {
        // The wait puts the throw in a later resume, under the engine's frame, and not inside
        // startRoutine.
        co_await nextFrame();
        throw std::runtime_error("broken routine");
    };
    int ticks = 0;
    auto ticking = [&]() -> Routine {
        for (;;) {
            ++ticks;
            co_await nextFrame();
        }
    };
    host.startRoutine(throwing());
    host.startRoutine(ticking());
    frames(3);
    EXPECT_TRUE(log.contains(LogLevel::Exception, "broken routine"));
    // 1 at the start plus 3 frames: the neighbour misses no frame, not even the one with the
    // throw.
    EXPECT_EQ(ticks, 4);
    EXPECT_EQ(engine.routines().runningCount(), 1u);
}

TEST_F(RoutineFixture, TweenMovesHeightOverItsDurationAndStopsWithItsObject) {
    SceneObject& camera = engine.createObject("camera");
    camera.transform().setPosition({0, 1, -5});
    engine.tweens().moveY(camera, 1.35f, 1.0f);
    frames(30);
    // Halfway in time is halfway in height: 1 + 0.35 / 2 = 1.175.
    EXPECT_NEAR(camera.transform().position().y, 1.175f, 1e-3);
    frames(31);
    EXPECT_FLOAT_EQ(camera.transform().position().y, 1.35f);
    EXPECT_EQ(engine.tweens().runningCount(), 0u);

    engine.tweens().moveY(camera, 5.0f, 1.0f);
    engine.destroy(camera);
    frames(2);
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
}

// Finished tweens' records are reused: each tween still does only its own work.
TEST_F(RoutineFixture, TweensOfEitherKindFollowOneAnotherOnReusedRecords) {
    SceneObject& camera = engine.createObject("camera");
    engine.tweens().moveY(camera, 1.0f, 0.5f);
    frames(31);
    ASSERT_FLOAT_EQ(camera.transform().position().y, 1.0f);

    // Outside the 0 to 1 that progress covers, so a callback that never ran would show.
    float seen = -1.0f;
    engine.tweens().run(camera, 1.0f, Easing::Linear, [&seen](float t) { seen = t; });
    frames(30);
    EXPECT_NEAR(seen, 0.5f, 1e-3);
    EXPECT_FLOAT_EQ(camera.transform().position().y, 1.0f);
    frames(31);
    EXPECT_FLOAT_EQ(seen, 1.0f);

    // SineInOut is symmetric, so half the time still gives half the way: from 1 to 3 that is 2.
    engine.tweens().moveY(camera, 3.0f, 1.0f, Easing::SineInOut);
    frames(30);
    EXPECT_NEAR(camera.transform().position().y, 2.0f, 1e-3);
    frames(31);
    EXPECT_FLOAT_EQ(camera.transform().position().y, 3.0f);
    EXPECT_FLOAT_EQ(seen, 1.0f);
    EXPECT_EQ(engine.tweens().runningCount(), 0u);
}

}  // namespace
}  // namespace quenzo::engine

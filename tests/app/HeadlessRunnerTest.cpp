#include "app/HeadlessRunner.h"

#include "app/Options.h"
#include "app/WallClock.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzo {
namespace {

// A clock that moves only when the runner sleeps (or the test says so), and records the sleeps.
class FakeClock : public WallClock {
public:
    double now() override { return now_; }
    void sleepFor(double seconds) override {
        if (seconds > 0.0) {
            sleeps.push_back(seconds);
            now_ += seconds;
        }
    }
    void advance(double seconds) { now_ += seconds; }

    std::vector<double> sleeps;

private:
    double now_ = 100.0;
};

TEST(HeadlessRunner, LastsTheFramesOrSecondsAskedForOrTenSeconds) {
    struct Case {
        std::optional<uint64_t> frames;
        std::optional<double> seconds;
        int fps;
        uint64_t expected;
    };
    const std::vector<Case> cases = {
        {90, std::nullopt, 60, 90},
        {std::nullopt, 1.0, 60, 60},
        {std::nullopt, 2.5, 30, 75},
        {std::nullopt, 0.001, 60, 1},  // a part of a frame is still one frame
        {std::nullopt, 0.51, 10, 6},
        {std::nullopt, std::nullopt, 60, 600},
        {std::nullopt, std::nullopt, 30, 300},
    };
    for (const Case& c : cases) {
        Options options;
        options.frames = c.frames;
        options.seconds = c.seconds;
        options.fps = c.fps;
        EXPECT_EQ(HeadlessRunner::frameLimit(options), c.expected);
    }
}

// 100 frames of 1/50 s are 2 s of virtual time, which the game runs as its 120 steps of 1/60 s.
TEST(HeadlessRunner, RunsFixedFramesOnTheVirtualClockWithoutSleeping) {
    engine::Engine engine;
    FakeClock clock;
    HeadlessRunner runner(50, 100, clock);
    runner.run(engine, [] { return false; });
    EXPECT_EQ(engine.time().frameCount(), 120u);
    EXPECT_NEAR(engine.time().realtimeSinceStartup(), 2.0, 1e-9);
    EXPECT_FLOAT_EQ(engine.time().unscaledDeltaTime(), 1.0f / 60.0f);
    EXPECT_TRUE(clock.sleeps.empty());
}

TEST(HeadlessRunner, StopsAfterTheFrameThatRequestsIt) {
    engine::Engine engine;
    FakeClock clock;
    HeadlessRunner runner(60, 1000, clock);
    runner.run(engine, [&] { return engine.time().frameCount() == 7; });
    EXPECT_EQ(engine.time().frameCount(), 7u);
}

TEST(HeadlessRunner, KeepsVirtualTimeBehindTheWallClockWhileExternalWorkIsInFlight) {
    engine::Engine engine;
    FakeClock clock;
    HeadlessRunner runner(60, 30, clock);
    // Work is in flight from frame 10 to frame 20; the wall clock shows a slow frame at 15.
    engine::ExternalWork::Scope work;
    engine::Subscription pump = engine.addFramePump([&] {
        const uint64_t frame = engine.time().frameCount();
        if (frame == 10) {
            work = engine.externalWork().begin();
        }
        if (frame == 15) {
            clock.advance(0.05);
        }
        if (frame == 20) {
            work.end();
        }
    });
    runner.run(engine, [] { return false; });

    // Frames 11..20 are paced: 10 frames of 1/60 s, minus the 0.05 s the wall clock ran by itself.
    double slept = 0.0;
    for (double seconds : clock.sleeps) {
        slept += seconds;
    }
    EXPECT_NEAR(slept, 10.0 / 60.0 - 0.05, 1e-9);
    EXPECT_EQ(engine.time().frameCount(), 30u);
}

}  // namespace
}  // namespace quenzo

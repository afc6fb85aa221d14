#include "app/FramePacer.h"

#include "app/WallClock.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzo {
namespace {

// A clock that moves when the test works or the pacer sleeps; every sleep wakes a little late,
// as real ones do.
class LateWakingClock : public WallClock {
public:
    double now() override { return now_; }
    void sleepFor(double seconds) override {
        if (seconds > 0.0) {
            now_ += seconds + kOversleep;
        }
    }
    void work(double seconds) { now_ += seconds; }

    static constexpr double kOversleep = 0.0004;

private:
    double now_ = 50.0;
};

constexpr double kPeriod = 1.0 / 60.0;

// The moments each frame would reach the screen, for frames that each take the given work.
std::vector<double> presentsFor(const std::vector<double>& work) {
    LateWakingClock clock;
    FramePacer pacer(clock, kPeriod);
    std::vector<double> presents;
    for (const double seconds : work) {
        clock.work(seconds);
        pacer.waitForRefresh();
        presents.push_back(clock.now());
    }
    return presents;
}

TEST(FramePacer, FramesOfUnevenWorkReachTheScreenOneRefreshApart) {
    const std::vector<double> work = {0.004, 0.015, 0.002, 0.012, 0.009, 0.016, 0.001, 0.011,
                                      0.003, 0.014, 0.006, 0.010, 0.002, 0.015, 0.008, 0.004};
    const std::vector<double> presents = presentsFor(work);
    for (std::size_t i = 1; i < presents.size(); ++i) {
        EXPECT_NEAR(presents[i] - presents[i - 1], kPeriod, 2 * LateWakingClock::kOversleep)
            << "frame " << i;
    }
    // The ticks are a fixed grid: late wake-ups do not add up over the run.
    const double drift =
        presents.back() - presents.front() - static_cast<double>(presents.size() - 1) * kPeriod;
    EXPECT_LT(drift, 2 * LateWakingClock::kOversleep);
}

TEST(FramePacer, ALateFrameShowsAtOnceAndTheFramesAfterItAreNotHurried) {
    const std::vector<double> presents = presentsFor({0.005, 0.005, 0.030, 0.005, 0.005});
    // The long frame presents as soon as it is done, not at the refresh after.
    EXPECT_NEAR(presents[2] - presents[1], 0.030, 1e-9);
    // The next ones keep a whole refresh each from it, with no burst to catch up.
    EXPECT_NEAR(presents[3] - presents[2], kPeriod, 2 * LateWakingClock::kOversleep);
    EXPECT_NEAR(presents[4] - presents[3], kPeriod, 2 * LateWakingClock::kOversleep);
}

TEST(FramePacer, WithVsyncOnlyAPresentThatDidNotWaitIsFollowedByASleep) {
    struct Case {
        double frame;
        double rest;
    };
    const std::vector<Case> cases = {
        {0.002, kPeriod - 0.002},  // a hidden window: the present returned at once
        {0.0165, 0.0},             // waited for the refresh, a little under the period
        {kPeriod, 0.0},
        {0.030, 0.0},  // a slow frame
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(FramePacer::restAfterVsyncPresent(c.frame, kPeriod), c.rest, 1e-12)
            << "a frame of " << c.frame << " s";
    }
}

}  // namespace
}  // namespace quenzo

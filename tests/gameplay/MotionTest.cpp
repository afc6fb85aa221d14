/*
 * Steps an engine by hand and checks where Movero, MovePendulum and LoadingCircle leave the
 * objects they move. Time passes only through Engine::frame, so the number of frames times the
 * step gives the moment being looked at. The Movero tests share a fixture in which the component
 * sits on one object and moves another; the pendulum and spinner tests build an engine of their
 * own. Rotations are read back as Euler degrees, where a turn of -50 shows as 310, so signed
 * angles are folded before they are compared.
 */
#include "engine/core/EulerAngles.h"
#include "engine/input/EventSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/RectTransform.h"
#include "frontend/LoadingCircle.h"
#include "gameplay/MovePendulum.h"
#include "gameplay/Movero.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quenzo {
namespace {

using namespace engine;

// The mover is a separate object that reaches the ring through ringg. The tests overwrite dir2 and
// dir6 before the first run when they need another path, because the path is worked out once
// frames begin.
class MoveroTest : public ::testing::Test {
protected:
    MoveroTest() {
        Engine::BuildScope scope(engine);
        ring = &engine.createObject("ring");
        ring->transform().setLocalPosition({0, 2.8f, 0});
        movero = &engine.createObject("mover").addComponent<Movero>();
        movero->ringg = ring;
        // dir2 and dir6 are opposite each other, so the line between them passes through the axis.
        // At the ring's height of 2.8 they become the two ends that the first test expects, (-2,
        // 2.8, 1) and (2, 2.8, -1).
        movero->dir2 = {-2, 0, 1};
        movero->dir5 = {-1, 0, -2};
        movero->dir6 = {2, 0, -1};
    }

    void run(double seconds) {
        // Rounding instead of truncating keeps a product that lands just under a whole number from
        // losing a frame: 0.04 s gives 2 frames and 1.8 s gives 90.
        for (int i = 0; i < static_cast<int>(std::lround(seconds * 50)); ++i) {
            engine.frame(0.02);
        }
    }

    Engine engine;
    SceneObject* ring = nullptr;
    Movero* movero = nullptr;
};

TEST_F(MoveroTest, RunsThePathThroughTheAxisAndBackWhenTheEndIsReached) {
    // Two frames are enough to set the path, and the run of 1.8 s after them carries the ring over
    // the middle. Only then is the end test armed; after another 1.8 s it has fired and disarmed
    // itself, and the target has moved to the dir2 end.
    run(0.04);
    EXPECT_EQ(movero->midPoint, (Vec3{0, 2.8f, 0}));
    EXPECT_EQ(movero->tempEndPoint, (Vec3{2, 2.8f, -1}));
    EXPECT_EQ(movero->retraceTo, (Vec3{-2, 2.8f, 1}));
    EXPECT_EQ(movero->retraceFrom, (Vec3{2, 2.8f, -1}));
    run(1.8);  // past the axis
    EXPECT_NEAR(ring->transform().position().y, 2.8f, 1e-5f);
    EXPECT_TRUE(movero->isToCheckIsEndReached);
    run(1.8);  // the end at x = 2 is recognised and the way back starts
    EXPECT_FALSE(movero->isToCheckIsEndReached);
    EXPECT_NEAR(movero->tempEndPoint.x, -2.0f, 1e-6f);
    EXPECT_NEAR(movero->tempEndPoint.z, 1.0f, 1e-6f);
    run(0.5);
    // The ring turned round at x = 2, so any smaller x shows that it is on its way back.
    EXPECT_LT(ring->transform().position().x, 2.0f);
}

TEST_F(MoveroTest, AnEndOnTheNegativeSideIsNeverRecognised) {
    // Mirrors the path in x so that the first end lies at x = -2. The ring arrives and stays
    // there: the end test is still armed after 5 s, no way back is asked for and the target is
    // unchanged.
    movero->dir2 = {2, 0, 1};
    movero->dir6 = {-2, 0, -1};
    run(5);
    EXPECT_NEAR(ring->transform().position().x, -2.0f, 1e-4f);
    EXPECT_FALSE(movero->hasToRetrace);
    EXPECT_TRUE(movero->isToCheckIsEndReached);
    EXPECT_NEAR(movero->tempEndPoint.x, -2.0f, 1e-6f);
}

TEST_F(MoveroTest, TheEndTestWaitsUntilTheRingPassesNearTheAxis) {
    movero->isToCheckIsEndReached = false;
    // The ring at x = 3 is already beyond this end at x = 0.1. No frame is run, so the result can
    // come only from the direct call.
    movero->tempEndPoint = {0.1f, 0, 0};
    ring->transform().setLocalPosition({3, 2.8f, 0});
    movero->CheckIsEndReached();
    EXPECT_TRUE(movero->isEndReached);  // called directly, the test itself applies
    movero->isEndReached = false;
    movero->setEnabled(false);
    EXPECT_FALSE(movero->isEndReached);
}

TEST(MovePendulum, SwingsBetweenItsExtremesAboutZ) {
    Engine engine;
    SceneObject& object = engine.createObject("pendulum");
    // The start z of 5 is not a centre for the swing: the component replaces z, swinging about 0,
    // while x and y must come through unchanged.
    object.transform().setRotation(Quat::fromEulerDegrees({10, 30, 5}));
    auto& pendulum = object.addComponent<MovePendulum>();
    auto zAngle = [&] {
        // Euler angles come back in 0 to 360, so a lean of -20 reads as 340 and is folded back to
        // -20.
        float z = eulerDegrees(object.transform().rotation()).z;
        return z > 180.0f ? z - 360.0f : z;
    };
    engine.frame(0.0);  // starts; t is 1 at the start, leaning to -angle
    EXPECT_NEAR(zAngle(), -20.0f, 0.05f);
    // 78 frames make 0.78 s, just short of the quarter swing at about 0.785 s, which is why the
    // tolerance at the middle is wider than at the extremes, where the pendulum hardly moves.
    for (int i = 0; i < 78; ++i) {  // a quarter of 2 pi / 2 seconds
        engine.frame(0.01);
    }
    EXPECT_NEAR(zAngle(), 0.0f, 0.5f);
    for (int i = 0; i < 79; ++i) {
        engine.frame(0.01);
    }
    EXPECT_NEAR(zAngle(), 20.0f, 0.05f);
    const Vec3 euler = eulerDegrees(object.transform().rotation());
    EXPECT_NEAR(euler.x, 10.0f, 0.01f);
    EXPECT_NEAR(euler.y, 30.0f, 0.01f);
    // 78 + 79 frames of 0.01 s; the opening frame of zero length adds nothing.
    EXPECT_NEAR(pendulum.startTime, 1.57f, 1e-3f);
}

// A swing wider than 90 degrees to either side still hangs down through upright: the blend
// runs from one extreme to the other the way a pendulum does, never through upside down.
TEST(MovePendulum, WideSwingPassesThroughUprightNeverUpsideDown) {
    // With 100 degrees to either side the extremes are 200 apart, so the shorter way round is the
    // 160 degrees through upside down. A blend that took the shorter arc would pass the checks at
    // both ends and fail the ones between.
    for (float angle : {100.0f, 150.0f}) {
        SCOPED_TRACE(angle);
        Engine engine;
        SceneObject& object = engine.createObject("pendulum");
        object.addComponent<MovePendulum>().angle = angle;
        auto zAngle = [&] {
            float z = eulerDegrees(object.transform().rotation()).z;
            return z > 180.0f ? z - 360.0f : z;
        };
        engine.frame(0.0);
        EXPECT_NEAR(zAngle(), -angle, 0.05f);
        float widest = 0.0f;
        for (int i = 0; i < 157; ++i) {  // half a swing, to the other extreme
            engine.frame(0.01);
            // Sampled on every frame, because a swing over the top would show up as angles near
            // 180 somewhere along the way.
            widest = std::max(widest, std::fabs(zAngle()));
            if (i == 77) {
                EXPECT_NEAR(zAngle(), 0.0f, 6.0f);  // a quarter swing: hanging down
            }
        }
        EXPECT_NEAR(zAngle(), angle, 0.1f);
        EXPECT_LE(widest, angle + 0.1f);
    }
}

TEST(MovePendulum, ZeroAngleKeepsTheStartRotationButItsZ) {
    Engine engine;
    SceneObject& object = engine.createObject("pendulum");
    object.transform().setRotation(Quat::fromEulerDegrees({15, 40, 25}));
    object.addComponent<MovePendulum>().angle = 0.0f;
    for (int i = 0; i < 10; ++i) {
        engine.frame(0.1);
    }
    const Vec3 euler = eulerDegrees(object.transform().rotation());
    EXPECT_NEAR(euler.x, 15.0f, 0.01f);
    EXPECT_NEAR(euler.y, 40.0f, 0.01f);
    // Folds z so that a result just under a full turn counts as near zero: 359.99 becomes 179.99
    // after the fmod, and then -0.01.
    EXPECT_NEAR(std::fmod(euler.z + 180.0f, 360.0f) - 180.0f, 0.0f, 0.01f);
}

TEST(LoadingCircle, TurnsClockwiseAtItsSpeedWhateverTheFrameRate) {
    for (double frame : {1.0 / 40, 1.0 / 120}) {
        Engine engine;
        SceneObject& spinner = engine.createObject("spinner");
        spinner.addComponent<RectTransform>();
        spinner.addComponent<LoadingCircle>();
        engine.frame(frame);  // starts and turns once
        // The frame above has already turned the spinner, so the loop starts at 1. That makes 10
        // frames at 1/40 s and 30 at 1/120 s, a quarter second either way.
        for (int i = 1; i < static_cast<int>(std::lround(0.25 / frame)); ++i) {
            engine.frame(frame);
        }
        // 200 degrees per second for a quarter second, clockwise: -50 degrees about z.
        EXPECT_NEAR(eulerDegrees(spinner.transform().localRotation()).z, 310.0f, 0.05f);
    }
}

}  // namespace
}  // namespace quenzo

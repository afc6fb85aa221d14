/*
 * Moves a ring frame by frame with MovePingPong and checks the points it passes, both on the plain
 * back-and-forth path and on the wandering one. The first frame after the component is set up only
 * lays out the path, so movement is counted from the second. Targets lie at twice the chosen
 * direction vector, which is why unit directions lead to x = 2 and x = -2. The last test runs no
 * frames and checks only the quadrant sequences that EnableAI draws.
 */
#include "engine/runtime/Engine.h"
#include "gameplay/MovePingPong.h"

#include <gtest/gtest.h>

#include <array>

namespace quenzo {
namespace {

using engine::Vec3;

// Six frames of 1/60 s make the first tenth, from x = 1.5 to 2; 48 more make eight tenths, to x =
// -2. Each arrival counts as a cycle, and the height of 3 is kept because the path changes only x
// and z.
TEST(MovePingPong, ReachesTheTargetInATenthThenItsMirrorImageEightTenthsLater) {
    engine::Engine engine;
    engine::SceneObject& ring = engine.createObject("ring");
    auto& motion = ring.addComponent<MovePingPong>();
    motion.dir1 = {1.0f, 0.0f, 0.0f};
    motion.quardent = 1;
    ring.transform().setPosition({1.5f, 3.0f, 0.0f});
    constexpr double kFrame = 1.0 / 60.0;
    engine.frame(kFrame);  // sets the path, does not move
    EXPECT_EQ(ring.transform().position(), (Vec3{1.5f, 3.0f, 0.0f}));
    for (int i = 0; i < 6; ++i) {
        engine.frame(kFrame);
    }
    EXPECT_NEAR(ring.transform().position().x, 2.0f, 1e-4f);
    for (int i = 0; i < 48; ++i) {
        engine.frame(kFrame);
    }
    EXPECT_NEAR(ring.transform().position().x, -2.0f, 1e-3f);
    EXPECT_EQ(ring.transform().position().y, 3.0f);
    EXPECT_EQ(motion.cycleCount, 2);
}

TEST(MovePingPong, SwitchingOffLeavesTheRingWhereItIs) {
    engine::Engine engine;
    engine::SceneObject& ring = engine.createObject("ring");
    auto& motion = ring.addComponent<MovePingPong>();
    motion.dir1 = {1.0f, 0.0f, 0.0f};
    motion.quardent = 1;
    engine.frame(1.0 / 60.0);
    // This second frame is the first that moves the ring, so the component is switched off in the
    // middle of a stroke.
    engine.frame(1.0 / 60.0);
    motion.setEnabled(false);
    const Vec3 at = ring.transform().position();
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(ring.transform().position(), at);
    motion.setEnabled(true);
    // With directionSet cleared, the old path is not simply resumed after the component is
    // switched back on.
    EXPECT_FALSE(motion.directionSet);
}

TEST(MovePingPong, WanderingDetoursThroughTheFarSideWhenTheTargetIsAcross) {
    engine::Engine engine;
    engine::SceneObject& ring = engine.createObject("ring");
    auto& motion = ring.addComponent<MovePingPong>();
    motion.dir1 = {1.0f, 0.0f, 0.0f};
    motion.dir2 = {-1.0f, 0.0f, 0.0f};
    // dir3 is the exact opposite of dir4, where the ring starts. Going to twice dir3 first, (-1.4,
    // -1.4), takes the ring straight over the axis, which the direct line from (1.4, 1.4) to the
    // target at (-2, 0) would miss.
    motion.dir3 = {-0.7f, 0.0f, -0.7f};
    motion.dir4 = {0.7f, 0.0f, 0.7f};
    motion.dir5 = {-0.7f, 0.0f, 0.7f};
    motion.dir6 = {0.7f, 0.0f, -0.7f};
    motion.dir = motion.dir4;  // start on the positive-x side
    motion.quardent = 2;       // target on the negative-x side
    motion.enableAI = true;
    ring.transform().setPosition({1.4f, 0.0f, 1.4f});
    engine.frame(1.0 / 60.0);
    // Stops on the frame that reaches the via point. The limit of 120 frames, two seconds, turns a
    // ring that never arrives into a failed assertion instead of an endless loop.
    for (int i = 0; i < 120 && !motion.isViaPointReached; ++i) {
        engine.frame(1.0 / 60.0);
    }
    ASSERT_TRUE(motion.isViaPointReached);
    EXPECT_NEAR(motion.via.x, -1.4f, 1e-4f);
    EXPECT_NEAR(motion.via.z, -1.4f, 1e-4f);
    for (int i = 0; i < 120 && motion.cycleCount == 0; ++i) {
        engine.frame(1.0 / 60.0);
    }
    EXPECT_NEAR(ring.transform().position().x, -2.0f, 1e-4f);
    EXPECT_NEAR(ring.transform().position().z, 0.0f, 1e-4f);
}

// A wandering sequence wholly on one side of the stick would never bring the ring over it, so
// such a sequence is drawn again; every quadrant still comes up about equally often.
TEST(MovePingPong, EnableAIDrawsSequencesThatCrossTheStickFromAllSixQuadrants) {
    // A fixed seed makes the draws the same on every run, so the spread checked at the end cannot
    // fail by chance.
    engine::Engine engine(3);
    engine::SceneObject& ring = engine.createObject("ring");
    auto& motion = ring.addComponent<MovePingPong>();
    // Indexed by quadrant number, 1 to 6; slot 0 stays unused.
    std::array<int, 7> seen{};
    constexpr int kSequences = 3000;
    for (int i = 0; i < kSequences; ++i) {
        motion.EnableAI();
        int positive = 0;
        for (int quadrant : motion.quadvalues) {
            ASSERT_GE(quadrant, 1);
            ASSERT_LE(quadrant, 6);
            ++seen[static_cast<std::size_t>(quadrant)];
            // Quadrants 1, 4 and 6 are the ones with positive x in the directions above. A
            // sequence holds eight draws, so a count of 0 or 8 would mean that it never crosses.
            positive += quadrant == 1 || quadrant == 4 || quadrant == 6 ? 1 : 0;
        }
        ASSERT_GT(positive, 0) << "sequence " << i << " lies wholly on the negative side";
        ASSERT_LT(positive, 8) << "sequence " << i << " lies wholly on the positive side";
    }
    EXPECT_TRUE(motion.enableAI);
    for (int quadrant = 1; quadrant <= 6; ++quadrant) {
        // 3000 sequences of 8 make 24000 draws, so 4000 are expected for each of the six
        // quadrants.
        EXPECT_NEAR(seen[static_cast<std::size_t>(quadrant)], kSequences * 8 / 6, 300)
            << "quadrant " << quadrant;
    }
}

}  // namespace
}  // namespace quenzo

/*
 * Runs whole scenes through the engine frame by frame and checks where rigid bodies end up. Each
 * test builds its objects with the scene helpers, advances time with runFrames() at 60 frames a
 * second, and reads transforms and body state between runs, so 60 * 5 frames means five simulated
 * seconds. Resting heights are compared with a small tolerance because they come out of contact
 * solving, while a body that must not move is compared exactly.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

using namespace quenzo::engine::testing;

TEST(RigidBody, DroppedBoxComesToRestOnAStaticBoxAndFallsAsleep) {
    Engine engine;
    makeGround(engine);
    SceneObject& box = makeBox(engine, "box", {0, 3, 0}, {1, 1, 1});
    RigidBody& body = box.addComponent<RigidBody>();
    runFrames(engine, 60 * 5);
    // The ground's top face is at y = 0 and the box is 1 tall, so its centre rests at 0.5.
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
    EXPECT_NEAR(body.velocity().y, 0.0f, 0.01f);
    EXPECT_TRUE(body.isSleeping());
}

// Where a ring dropped around the stick ends up, for what lies below it.
struct RingLanding {
    // Both the label of the case and the switch for its scene: the value "ring" makes the test put
    // a second ring on the ground.
    const char* below;
    // Height of the ring's centre. On the ground that is one tube thickness, 0.1; on another ring
    // it is that ring's 0.2 full height plus 0.1, which gives 3 * 0.1 = 0.3.
    float restHeight;

    friend void PrintTo(const RingLanding& c, std::ostream* out) { *out << "on the " << c.below; }
};

class RigidBodyRingLanding : public ::testing::TestWithParam<RingLanding> {};

TEST_P(RigidBodyRingLanding, RingDroppedAroundTheStickRestsOnWhatIsBelowNotOnTheStick) {
    Engine engine;
    makeGround(engine);
    makeStick(engine, 3.0f);
    if (std::string(GetParam().below) == "ring") {
        // Made without a body, so it stays put, with its centre 0.1 up and its underside on the
        // ground.
        makeRing(engine, "lowerRing", {0, kRingMinor, 0}, false);
    }
    SceneObject& ring = makeRing(engine, "ring", {0, 6, 0});
    runFrames(engine, 60 * 5);
    EXPECT_NEAR(ring.transform().position().y, GetParam().restHeight, 0.03f);
    // Staying near the axis shows that the ring is still around the stick and did not slide off to
    // the side.
    EXPECT_NEAR(ring.transform().position().x, 0.0f, 0.05f);
    EXPECT_NEAR(ring.transform().position().z, 0.0f, 0.05f);
    EXPECT_TRUE(ring.getComponent<RigidBody>()->isSleeping());
}

INSTANTIATE_TEST_SUITE_P(Below, RigidBodyRingLanding,
                         ::testing::Values(RingLanding{"ground", kRingMinor},
                                           RingLanding{"ring", 3 * kRingMinor}),
                         test::ParamName());

TEST(RigidBody, FreezePositionYKeepsTheHeightWhileTheBodyMovesSideways) {
    Engine engine;
    SceneObject& box = makeBox(engine, "box", {0, 5, 0}, {1, 1, 1});
    RigidBody& body = box.addComponent<RigidBody>();
    runFrames(engine, 30);  // falling by now
    ASSERT_LT(body.velocity().y, -1.0f);
    body.setConstraints(Constraint::FreezePositionY);
    body.setVelocity({1, 0, 0});
    // One frame passes under the new constraint before the height is read, so the exact comparison
    // below starts from a frozen pose.
    runFrames(engine, 1);
    const float height = box.transform().position().y;
    runFrames(engine, 60);
    EXPECT_EQ(box.transform().position().y, height);
    // At 1 unit a second, 61 frames carry the box about 1.02 sideways; 0.9 leaves some slack.
    EXPECT_GT(box.transform().position().x, 0.9f);
    EXPECT_EQ(body.velocity().y, 0.0f);
}

// Switched while it falls: kinematic, it stops where it is and holds up a box landing on it;
// dynamic again, it falls on.
TEST(RigidBody, KinematicHoldsItsPlaceAndCarriesWhatLandsOnItUntilSwitchedBack) {
    Engine engine;
    SceneObject& box = makeBox(engine, "box", {0, 5, 0}, {1, 1, 1});
    RigidBody& body = box.addComponent<RigidBody>();
    runFrames(engine, 20);
    ASSERT_LT(body.velocity().y, -1.0f);
    body.setKinematic(true);
    runFrames(engine, 1);
    const float height = box.transform().position().y;
    // Centres 2 apart leave a gap of 1 between the two unit boxes, so the top one really falls
    // before it lands. At rest the centres are 0.5 + 0.5 = 1 apart.
    SceneObject& top = makeBox(engine, "top", {0, height + 2.0f, 0}, {1, 1, 1});
    top.addComponent<RigidBody>();
    runFrames(engine, 60 * 3);
    EXPECT_EQ(box.transform().position().y, height);
    EXPECT_NEAR(top.transform().position().y, height + 1.0f, 0.05f);

    body.setKinematic(false);
    runFrames(engine, 30);
    EXPECT_LT(box.transform().position().y, height - 0.5f);
}

TEST(RigidBody, GravityOffKeepsABodyWhereItIs) {
    Engine engine;
    SceneObject& box = makeBox(engine, "box", {0, 5, 0}, {1, 1, 1});
    box.addComponent<RigidBody>().setUseGravity(false);
    runFrames(engine, 60);
    EXPECT_EQ(box.transform().position().y, 5.0f);
}

TEST(RigidBody, ChildCollidersJoinTheBodyAsOneCompound) {
    Engine engine;
    makeGround(engine);
    SceneObject& root = engine.createObject("root");
    root.transform().setLocalPosition({0, 4, 0});
    // Two feet, one below each end of the body; no collider on the root itself.
    makeBox(engine, "left", {-1, -1, 0}, {0.5f, 0.5f, 0.5f}, &root);
    makeBox(engine, "right", {1, -1, 0}, {0.5f, 0.5f, 0.5f}, &root);
    root.addComponent<RigidBody>();
    runFrames(engine, 60 * 4);
    // Resting on both feet: level, 1.25 above the ground, children moved along.
    EXPECT_NEAR(root.transform().position().y, 1.25f, 0.02f);
    // Each foot hangs 1 below the root and is 0.5 tall: with the root at 1.25 its centre is at
    // 0.25 and its underside at 0.
    EXPECT_NEAR(root.findChild("left")->transform().position().y, 0.25f, 0.02f);
    EXPECT_NEAR(root.findChild("right")->transform().position().y, 0.25f, 0.02f);
    // The foot has no body of its own, so its collider must report the one on its parent.
    EXPECT_EQ(root.findChild("left")->getComponent<BoxCollider>()->attachedRigidBody(),
              root.getComponent<RigidBody>());
}

// Destroys a component from inside the update phase, after this frame's physics.
class DestroyInUpdate : public Component {
public:
    // Set by the test to arm the component and cleared once used, so that later frames do not
    // destroy the same component again through a stale pointer.
    Component* target = nullptr;

protected:
    void update() override {
        if (target != nullptr) {
            engine().destroy(*target);
            target = nullptr;
        }
    }
};

TEST(RigidBody, AddedAtRunTimeFallsAndRemovedAtFrameEndLeavesAStaticCollider) {
    Engine engine;
    SceneObject& box = makeBox(engine, "box", {0, 5, 0}, {1, 1, 1});
    runFrames(engine, 10);
    EXPECT_EQ(box.transform().position().y, 5.0f);  // static without a body

    RigidBody& body = box.addComponent<RigidBody>();
    runFrames(engine, 30);
    const float fallen = box.transform().position().y;
    EXPECT_LT(fallen, 4.5f);

    box.addComponent<DestroyInUpdate>().target = &body;
    // Physics runs before the update phase, so this frame moves the box once more before the body
    // goes.
    runFrames(engine, 1);
    const float removedAt = box.transform().position().y;
    EXPECT_LT(removedAt, fallen);  // that frame still stepped the body
    runFrames(engine, 30);
    // Exact on purpose: with its body gone, nothing may move the box any more, not even slightly.
    EXPECT_EQ(box.transform().position().y, removedAt);
    EXPECT_EQ(box.getComponent<BoxCollider>()->attachedRigidBody(), nullptr);

    // It is a static collider now: a box dropped on it rests on it.
    SceneObject& dropped = makeBox(engine, "dropped", {0, removedAt + 3, 0}, {1, 1, 1});
    dropped.addComponent<RigidBody>();
    runFrames(engine, 60 * 3);
    EXPECT_NEAR(dropped.transform().position().y, removedAt + 1.0f, 0.02f);
}

TEST(RigidBody, MovingTheTransformTeleportsASleepingBodyAndWakesIt) {
    Engine engine;
    makeGround(engine);
    SceneObject& box = makeBox(engine, "box", {0, 0.5f, 0}, {1, 1, 1});
    RigidBody& body = box.addComponent<RigidBody>();
    runFrames(engine, 60 * 4);
    // Has to hold before the move, or the check that the body is awake afterwards would prove
    // nothing.
    ASSERT_TRUE(body.isSleeping());
    box.transform().setPosition({3, 4, 0});
    // Two frames are enough to start falling from y = 4 but not to land, so the box must be awake
    // and a little below the new place.
    runFrames(engine, 2);
    EXPECT_FALSE(body.isSleeping());
    EXPECT_NEAR(box.transform().position().x, 3.0f, 0.001f);
    EXPECT_LT(box.transform().position().y, 4.0f);
    runFrames(engine, 60 * 3);
    EXPECT_NEAR(box.transform().position().y, 0.5f, 0.02f);
}

// Drops a few rings around a stick and reads where they ended.
std::vector<Vec3> runStack(int rings) {
    // A new engine for each call, so no state can carry over from one run to the next.
    Engine engine;
    makeGround(engine);
    makeStick(engine, 4.0f);
    std::vector<SceneObject*> objects;
    for (int i = 0; i < rings; ++i) {
        // Each ring starts 0.05 further off the axis, at 0, 0.05, 0.10 and 0.15 for four rings, so
        // the drops are not all alike.
        objects.push_back(&makeRing(engine, "ring", {0.05f * static_cast<float>(i), 5, 0}));
        // The rings are dropped 40 frames apart, so each one joins a simulation that is already
        // running.
        runFrames(engine, 40);
    }
    runFrames(engine, 120);
    std::vector<Vec3> positions;
    for (SceneObject* object : objects) {
        // Positions are copied out because the objects belong to the engine, which ends with this
        // function.
        positions.push_back(object->transform().position());
    }
    return positions;
}

TEST(RigidBody, SameInputsGiveTheSameRunEveryTime) {
    const std::vector<Vec3> first = runStack(4);
    const std::vector<Vec3> second = runStack(4);
    // Compared exactly, without tolerance: even a rounding difference between the runs counts as a
    // failure.
    EXPECT_EQ(first, second);
}

}  // namespace
}  // namespace quenzo::engine

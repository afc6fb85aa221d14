/*
 * Checks that colliders without a rigid body keep taking part in the simulation correctly after
 * their transform moves or is rescaled, and when there are too many of them. Each test first runs
 * frames so that the colliders enter the world, then changes something and runs on. The result is
 * read from where a falling box comes to rest or from what a trigger logs.
 */
#include "tests/engine/physics/PhysicsTestScene.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

using namespace quenzo::engine::testing;

TEST(PhysicsStaticColliders, FollowTheirTransformWhenMoved) {
    Engine engine;
    SceneObject& shelf = makeBox(engine, "shelf", {10, 0, 0}, {2, 0.2f, 2});
    SceneObject& box = makeBox(engine, "box", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    box.addComponent<RigidBody>();
    // This frame puts the shelf in the world at x = 10, so the next line moves an existing
    // collider rather than placing a new one.
    runFrames(engine, 1);
    shelf.transform().setPosition({0, 0, 0});
    runFrames(engine, 60 * 3);
    // The shelf is 0.2 thick, so its top is at 0.1, and the box's centre rests half its own 0.5
    // height above that, at 0.35.
    EXPECT_NEAR(box.transform().position().y, 0.1f + 0.25f, 0.02f);
}

// The broadphase has a fixed room (8192 objects): past it, the rest stay out of the world with
// one error line, and what is in it goes on as before.
TEST(PhysicsStaticColliders, PastTheBroadphaseRoomTheRestIsLeftOutWithOneError) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    Engine engine;
    makeGround(engine);
    SceneObject& box = makeBox(engine, "box", {0, 3, 0}, {0.5f, 0.5f, 0.5f});
    RigidBody& body = box.addComponent<RigidBody>();
    // Ground and box enter the world before the pebbles, so they have their room when it runs out.
    runFrames(engine, 1);
    for (int i = 0; i < 8200; ++i) {
        makeBox(engine, "pebble", {100.0f + static_cast<float>(i), 0, 0}, {0.5f, 0.5f, 0.5f});
    }
    runFrames(engine, 60 * 2);
    Log::setConsoleEnabled(true);
    // The 8200 pebbles alone exceed the 8191 named in the message.
    EXPECT_TRUE(log.contains(LogLevel::Error, "[physics] more than 8191 objects"));
    EXPECT_NEAR(box.transform().position().y, 0.25f, 0.02f);
    EXPECT_TRUE(body.isSleeping());
}

TEST(PhysicsStaticColliders, FollowTheirTransformWhenRescaled) {
    Engine engine;
    makeGround(engine);
    SceneObject& stick = makeStick(engine, 1.0f);                       // top at 1
    stick.getComponent<CylinderCollider>()->setDimensions(1.0f, 1.0f);  // wide enough to hold a box
    runFrames(engine, 2);
    // Grown as the game grows it: three times as tall, still standing on the ground.
    stick.transform().setLocalScale({1, 3, 1});
    stick.transform().setLocalPosition({0, 1.5f, 0});
    SceneObject& box = makeBox(engine, "box", {0, 5, 0}, {0.5f, 0.5f, 0.5f});
    box.addComponent<RigidBody>();
    runFrames(engine, 60 * 3);
    // The cylinder of height 1 is scaled to 3 and centred at 1.5, so its top is at 3 and the box
    // rests at 3.25.
    EXPECT_NEAR(box.transform().position().y, 3.0f + 0.25f, 0.02f);
}

TEST(PhysicsStaticColliders, MovedAwayFromUnderASleepingBodyLetItFall) {
    Engine engine;
    makeGround(engine);
    SceneObject& shelf = makeBox(engine, "shelf", {0, 2, 0}, {2, 0.2f, 2});
    // The shelf's top is at 2.1, so the box starts in resting contact: 2.1 + 0.25 = 2.35.
    SceneObject& box = makeBox(engine, "box", {0, 2.35f, 0}, {0.5f, 0.5f, 0.5f});
    RigidBody& body = box.addComponent<RigidBody>();
    runFrames(engine, 60 * 4);
    // A box still awake would fall anyway; only a sleeping one shows that moving its support wakes
    // it.
    ASSERT_TRUE(body.isSleeping());
    shelf.transform().setPosition({10, 2, 0});
    runFrames(engine, 60 * 2);
    EXPECT_NEAR(box.transform().position().y, 0.25f, 0.02f);
}

TEST(PhysicsStaticColliders, TriggerStillReportsAfterTheStickGrowsUnderASleepingRing) {
    Engine engine;
    makeGround(engine);
    SceneObject& stick = makeStick(engine, 2.0f);
    SceneObject& ring = makeRing(engine, "ring", {0, 0.5f, 0});
    SceneObject& inside =
        makeTrigger(engine, "InsideCollider", {0, 0, 0}, {0.3f, 0.1f, 0.3f}, &ring);
    runFrames(engine, 60 * 4);
    ASSERT_TRUE(ring.getComponent<RigidBody>()->isSleeping());
    TriggerLog& log = *inside.getComponent<TriggerLog>();
    ASSERT_EQ(log.count("enter stick"), 1);
    stick.transform().setLocalScale({1, 2, 1});
    // Doubling the height of 2 gives 4, so a centre at 2 keeps the foot on the ground.
    stick.transform().setLocalPosition({0, 2, 0});
    log.reports.clear();
    runFrames(engine, 6);
    EXPECT_EQ(log.count("enter stick"), 0);
    // Six frames at 60 Hz last 0.1 s, about five 0.02 s steps; four stays allow for one falling
    // outside. A second enter would mean the contact had been dropped and found again.
    EXPECT_GE(log.count("stay stick"), 4);
}

}  // namespace
}  // namespace quenzo::engine

#include "tests/engine/physics/PhysicsTestScene.h"

#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace quenzo::engine {
namespace {

using namespace quenzo::engine::testing;
using Reports = std::vector<std::string>;

// A floating body (no gravity) that the test places by hand.
SceneObject& makeFloatingBody(Engine& engine, std::string name, Vec3 position) {
    SceneObject& object = makeBox(engine, std::move(name), position, {0.5f, 0.5f, 0.5f});
    object.addComponent<RigidBody>().setUseGravity(false);
    object.addComponent<TriggerLog>();
    return object;
}

TEST(PhysicsTriggers, ReportEnterOnceThenStayEveryStepAndStopWhenTheOverlapEnds) {
    Engine engine;
    SceneObject& zone = makeTrigger(engine, "zone", {0, 0, 0}, {2, 2, 2});
    SceneObject& body = makeFloatingBody(engine, "body", {0, 0, 0});
    // Five frames at 60 Hz hold four 0.02 s steps.
    runFrames(engine, 5);
    const Reports inside{"enter body", "stay body", "stay body", "stay body"};
    EXPECT_EQ(zone.getComponent<TriggerLog>()->reports, inside);
    EXPECT_EQ(body.getComponent<TriggerLog>()->reports,
              (Reports{"enter zone", "stay zone", "stay zone", "stay zone"}));

    body.transform().setPosition({10, 0, 0});
    runFrames(engine, 5);
    EXPECT_EQ(zone.getComponent<TriggerLog>()->reports, inside);

    body.transform().setPosition({0, 0, 0});
    runFrames(engine, 2);
    const Reports& reports = zone.getComponent<TriggerLog>()->reports;
    ASSERT_GT(reports.size(), inside.size());
    EXPECT_EQ(reports[inside.size()], "enter body");
}

// A pooled object switched off and on again at another size (the game's rings shrink a little
// each time they come back) reports at its new size, each way.
TEST(PhysicsTriggers, ReportAtTheNewSizeWhenSwitchedBackOnRescaled) {
    Engine engine;
    SceneObject& zone = makeTrigger(engine, "zone", {0, 0, 0}, {2, 2, 2});
    SceneObject& ring = makeRing(engine, "ring", {0, 3, 0}, false);
    ring.getComponentInChildren<RingCollider>()->setTrigger(true);
    // Spans 1.25 to 1.75 along x: inside the zone only at twice its size, and inside the
    // ring's tube (0.4 to 0.6 from the axis) only at three times the ring's.
    makeFloatingBody(engine, "body", {1.5f, 0, 0});
    SceneObject& probe = makeFloatingBody(engine, "probe", {1.5f, 3, 0});
    auto reportsAt = [&](SceneObject& object, float scale) {
        object.setActive(false);
        object.transform().setLocalScale({scale, scale, scale});
        object.setActive(true);
        zone.getComponent<TriggerLog>()->reports.clear();
        probe.getComponent<TriggerLog>()->reports.clear();
        runFrames(engine, 3);
        return &object == &zone ? zone.getComponent<TriggerLog>()->count("enter body")
                                : probe.getComponent<TriggerLog>()->count("enter Mesh");
    };
    EXPECT_EQ(reportsAt(zone, 2.0f), 1);
    EXPECT_EQ(reportsAt(zone, 1.0f), 0);
    EXPECT_EQ(reportsAt(zone, 2.0f), 1);
    EXPECT_EQ(reportsAt(ring, 3.0f), 1);
    EXPECT_EQ(reportsAt(ring, 1.0f), 0);
    EXPECT_EQ(reportsAt(ring, 3.0f), 1);
}

TEST(PhysicsTriggers, SayNothingBetweenTwoStaticColliders) {
    Engine engine;
    SceneObject& zone = makeTrigger(engine, "zone", {0, 0, 0}, {2, 2, 2});
    SceneObject& otherZone = makeTrigger(engine, "otherZone", {0.5f, 0, 0}, {2, 2, 2});
    SceneObject& wall = makeBox(engine, "wall", {0, 0, 0}, {1, 1, 1});
    wall.addComponent<TriggerLog>();
    runFrames(engine, 10);
    EXPECT_TRUE(zone.getComponent<TriggerLog>()->reports.empty());
    EXPECT_TRUE(otherZone.getComponent<TriggerLog>()->reports.empty());
    EXPECT_TRUE(wall.getComponent<TriggerLog>()->reports.empty());
}

TEST(PhysicsTriggers, ReachTheBodyObjectOnceWhenTheColliderIsOnAChild) {
    Engine engine;
    SceneObject& zone = makeTrigger(engine, "zone", {0, 0, 0}, {4, 4, 4});
    SceneObject& ring = makeRing(engine, "ring", {0, 0, 0});
    ring.getComponent<RigidBody>()->setUseGravity(false);
    TriggerLog& ringLog = ring.addComponent<TriggerLog>();
    TriggerLog& meshLog = ring.findChild("Mesh")->addComponent<TriggerLog>();
    runFrames(engine, 3);  // two steps
    EXPECT_EQ(zone.getComponent<TriggerLog>()->reports, (Reports{"enter Mesh", "stay Mesh"}));
    EXPECT_EQ(meshLog.reports, (Reports{"enter zone", "stay zone"}));
    EXPECT_EQ(ringLog.reports, (Reports{"enter zone", "stay zone"}));
}

TEST(PhysicsTriggers, NeverPairCollidersOfTheSameBody) {
    Engine engine;
    SceneObject& ring = makeRing(engine, "ring", {0, 0, 0});
    ring.getComponent<RigidBody>()->setUseGravity(false);
    SceneObject& inside = makeTrigger(engine, "InsideCollider", {0, 0, 0}, {2, 0.5f, 2}, &ring);
    TriggerLog& ringLog = ring.addComponent<TriggerLog>();
    runFrames(engine, 5);
    EXPECT_TRUE(inside.getComponent<TriggerLog>()->reports.empty());
    EXPECT_TRUE(ringLog.reports.empty());
}

// Each collider of a body counts on its own, however many of them a trigger holds at once.
TEST(PhysicsTriggers, ReportEachColliderOfABodyThatLiesInATrigger) {
    Engine engine;
    SceneObject& zone = makeTrigger(engine, "zone", {0, 0, 0}, {5, 2, 2});
    SceneObject& body = engine.createObject("body");
    body.addComponent<RigidBody>().setUseGravity(false);
    for (int i = -3; i <= 3; ++i) {
        makeBox(engine, "part" + std::to_string(i + 3), {static_cast<float>(i), 0, 0},
                {0.5f, 0.5f, 0.5f}, &body);
    }
    runFrames(engine, 2);  // one step
    Reports reports = zone.getComponent<TriggerLog>()->reports;
    std::sort(reports.begin(), reports.end());
    EXPECT_EQ(reports,
              (Reports{"enter part1", "enter part2", "enter part3", "enter part4", "enter part5"}));
}

TEST(PhysicsTriggers, PairATriggerOfABodyWithAStaticTrigger) {
    Engine engine;
    SceneObject& floor = makeTrigger(engine, "floor", {0, 0, 0}, {4, 0.2f, 4});
    SceneObject& ring = makeRing(engine, "ring", {0, 0, 0});
    ring.getComponent<RigidBody>()->setUseGravity(false);
    makeTrigger(engine, "BottomCollider", {0, 0, 0}, {0.5f, 0.05f, 0.5f}, &ring);
    runFrames(engine, 2);
    const Reports& reports = floor.getComponent<TriggerLog>()->reports;
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "enter BottomCollider"), 1);
    EXPECT_EQ(std::count(reports.begin(), reports.end(), "enter Mesh"), 1);
}

// Switches a collider's object off from inside a report.
class SwitchOffOnEnter : public Component {
public:
    SceneObject* target = nullptr;

protected:
    void onTriggerEnter(Collider&) override { target->setActive(false); }
};

TEST(PhysicsTriggers, StopAtOnceForAColliderSwitchedOffDuringAReport) {
    Engine engine;
    SceneObject& zone = makeTrigger(engine, "zone", {0, 0, 0}, {2, 2, 2});
    SceneObject& body = makeFloatingBody(engine, "body", {0, 0, 0});
    zone.addComponent<SwitchOffOnEnter>().target = &zone;
    runFrames(engine, 5);
    // The zone's own log heard the enter (it comes first on the object); the body, told after
    // the zone went off, hears nothing, and no stay follows.
    EXPECT_EQ(zone.getComponent<TriggerLog>()->reports, (Reports{"enter body"}));
    EXPECT_TRUE(body.getComponent<TriggerLog>()->reports.empty());
}

// A thin trigger at height 2, and a ring dropped from `height` straight through it onto the
// ground.
struct FastDrop {
    float height = 0.0f;
    CollisionDetection detection = CollisionDetection::Discrete;

    friend void PrintTo(const FastDrop& c, std::ostream* out) {
        *out << "from " << c.height << " metres, "
             << (c.detection == CollisionDetection::Discrete ? "discrete" : "continuous");
    }
};

class PhysicsTriggersFastDrop : public ::testing::TestWithParam<FastDrop> {};

TEST_P(PhysicsTriggersFastDrop, SeeAThinTriggerAndLandOnTheGround) {
    Engine engine;
    makeGround(engine);
    SceneObject& sheet = makeTrigger(engine, "sheet", {0, 2, 0}, {4, 0.01f, 4});
    SceneObject& ring = makeRing(engine, "ring", {0, GetParam().height, 0});
    ring.getComponent<RigidBody>()->setCollisionDetection(GetParam().detection);
    runFrames(engine, 240);
    EXPECT_EQ(sheet.getComponent<TriggerLog>()->count("enter Mesh"), 1);
    EXPECT_NEAR(ring.transform().position().y, kRingMinor, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Heights, PhysicsTriggersFastDrop,
                         ::testing::Values(FastDrop{4.0f, CollisionDetection::Discrete},
                                           FastDrop{30.0f, CollisionDetection::Discrete},
                                           FastDrop{30.0f, CollisionDetection::Continuous},
                                           FastDrop{60.0f, CollisionDetection::Continuous}),
                         test::ParamName());

TEST(PhysicsTriggers, RingLandingFromHighUpReportsTheTopColliderOfTheRingBelow) {
    Engine engine;
    makeGround(engine);
    makeStick(engine, 3.0f);
    SceneObject& lower = makeRing(engine, "lower", {0, kRingMinor, 0}, false);
    // The upper side of the lower ring: a thin collider just inside the top of its tube.
    makeBox(engine, "TopCollider", {0, kRingMinor - 0.02f, kRingMajor}, {0.2f, 0.02f, 0.2f},
            &lower);
    SceneObject& ring = makeRing(engine, "ring", {0, 30, 0});
    SceneObject& bottom = makeTrigger(engine, "BottomCollider", {0, -kRingMinor, kRingMajor},
                                      {0.2f, 0.04f, 0.2f}, &ring);
    runFrames(engine, 240);
    const TriggerLog& log = *bottom.getComponent<TriggerLog>();
    EXPECT_EQ(log.count("enter TopCollider"), 1);
    EXPECT_EQ(log.reports.back(), "stay TopCollider");
    EXPECT_NEAR(ring.transform().position().y, 3 * kRingMinor, 0.03f);
}

// A long game's stick is thousands of times taller than wide; a ring's inside trigger sliding down
// it must meet it at once and stay in touch, whatever the height.
TEST(PhysicsTriggers, MeetAVerySlenderCylinderAtOnceAndStayInTouch) {
    for (const float height : {1000.0f, 1600.0f, 2500.0f}) {
        SCOPED_TRACE(height);
        Engine engine;
        makeStick(engine, 3400.0f);
        SceneObject& inside = engine.createObject("inside");
        inside.transform().setLocalPosition({0.03f, height, -0.02f});
        auto& box = inside.addComponent<BoxCollider>();
        box.setSize({0.245f, 0.14f, 0.245f});
        box.setTrigger(true);
        inside.addComponent<TriggerLog>();
        auto& body = inside.addComponent<RigidBody>();
        body.setUseGravity(false);
        body.setVelocity({0.0f, -1.0f, 0.0f});
        runFrames(engine, 60);
        const Reports& reports = inside.getComponent<TriggerLog>()->reports;
        ASSERT_FALSE(reports.empty());
        EXPECT_EQ(reports.front(), "enter stick");
        EXPECT_EQ(std::count(reports.begin(), reports.end(), "stay stick"),
                  static_cast<long>(reports.size()) - 1);
        EXPECT_EQ(reports.size(), 50u);  // one report in each 0.02 s step of one second
    }
}

}  // namespace
}  // namespace quenzo::engine

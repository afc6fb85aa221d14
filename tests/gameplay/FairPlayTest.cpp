// Games end only by the player's own ring, and every dropped ring gets an outcome: the floor
// trigger after a relocation, the continue's pop-up, a continue and a tap in one frame, and a
// ring that comes to rest where no trigger reaches it.
#include "GameSceneFixture.h"

#include "engine/core/EulerAngles.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "scenes/GameScene.h"

#include <ostream>
#include <string>

namespace quenzo {
namespace {

using engine::Vec3;

// A floor plane raised to where a relocation would put it, with the floor trigger under it.
constexpr float kFloorHeight = 9.0f;

void raiseFloor(GameManager& game) {
    game.planeTemplate->transform().setPosition({0.0f, kFloorHeight, 0.0f});
    const Vec3 at = game.collisionPlane->transform().position();
    game.collisionPlane->transform().setPosition({at.x, kFloorHeight - 0.5f, at.z});
}

struct FloorCase {
    const char* name;
    float offAxis;      // centre's distance from the stick's axis, along x
    float turnDegrees;  // about the vertical
    bool body;          // settled on the plane with a body; else kept in place without one
    float centreAbove;  // the centre's height over the plane
    bool ends;          // the floor trigger ends the game
};

void PrintTo(const FloorCase& c, std::ostream* out) {
    *out << c.name;
}

class FloorTrigger : public GameScene, public ::testing::WithParamInterface<FloorCase> {};

// After a relocation the lowest ring of the stack stands on the new plane: kept where it was
// (its centre at the plane's height, no body) or settled on it. Wherever a ring around the stick
// can sit, the floor trigger does not reach it; a ring that fell beside the stack does.
TEST_P(FloorTrigger, ReachesOnlyARingThatFellBesideTheStack) {
    const FloorCase& c = GetParam();
    startAiming();
    raiseFloor(game());
    engine::SceneObject& ring = poolRing(5);
    ring.setActive(true);
    ring.transform().setLocalRotation(engine::Quat::fromEulerDegrees({0.0f, c.turnDegrees, 0.0f}));
    ring.transform().setPosition({c.offAxis, kFloorHeight + c.centreAbove, 0.0f});
    if (c.body) {
        auto& body = ring.addComponent<engine::RigidBody>();
        body.setMass(100.0f);
    }
    runSeconds(1.0);
    EXPECT_EQ(game().isGameOver, c.ends);
}

INSTANTIATE_TEST_SUITE_P(
    Rings, FloorTrigger,
    ::testing::Values(
        FloorCase{"KeptInPlaceOffAxisTurned", 0.33f, 22.5f, false, 0.0f, false},
        FloorCase{"KeptInPlaceAtTheClearanceTurned", GameGeometry::landingClearance, 22.5f, false,
                  0.0f, false},
        FloorCase{"SettledOffAxisTurned", 0.33f, 22.5f, true, GameGeometry::ringMinorRadius, false},
        FloorCase{"SettledAtTheClearanceTurned", GameGeometry::landingClearance, 22.5f, true,
                  GameGeometry::ringMinorRadius, false},
        FloorCase{"FellBesideTheStack", 1.3f, 0.0f, true, GameGeometry::ringMinorRadius + 0.3f,
                  true},
        FloorCase{"FellFarOff", 6.0f, 10.0f, true, GameGeometry::ringMinorRadius + 0.3f, true}),
    [](const ::testing::TestParamInfo<FloorCase>& tested) {
        return std::string(tested.param.name);
    });

// After a continue the play view is clear again: the promotion pop-up closed with the results,
// so a tap there reaches the game as a drop of the re-placed ring and nothing else.
TEST_F(GameScene, ContinueClearsThePromotionPopupOffThePlayView) {
    startAiming();
    game().GameOver();
    engine.find("ShowContinuePanel")->getComponent<engine::Button>()->click();
    engine.frame(frame);
    ASSERT_NE(engine.find("WatchNow"), nullptr);
    EXPECT_FALSE(game().watchVideo->activeSelf());

    store.setInt("videoAdd", 1);
    engine.frame(frame);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_FALSE(game().BlackTransferentPanel->activeInHierarchy());
    for (const char* part : {"WatchNow", "NoThanks", "VideoPromoButton", "MaskImage"}) {
        EXPECT_EQ(engine.find(part), nullptr) << part;
    }
    EXPECT_FALSE(object("WatchVideoPanelImage").getComponent<engine::Image>()->enabled());
}

// Declining the offer closes the pop-up and keeps the results; the ring stays where the loss
// left it.
TEST_F(GameScene, NoThanksClosesThePopupAndKeepsTheResults) {
    startAiming();
    game().GameOver();
    engine.find("ShowContinuePanel")->getComponent<engine::Button>()->click();
    engine.frame(frame);
    engine.find("NoThanks")->getComponent<engine::Button>()->click();
    engine.frame(frame);
    EXPECT_EQ(engine.find("WatchNow"), nullptr);
    EXPECT_FALSE(object("WatchVideoPopupImage").getComponent<engine::Image>()->enabled());
    EXPECT_TRUE(game().GameOverPanel->activeInHierarchy());
    EXPECT_NE(engine.find("ShowContinuePanel"), nullptr);
    EXPECT_TRUE(game().isGameOver);
    EXPECT_TRUE(game().lastRing->getComponent<MovePingPong>()->enabled());
}

// The continue takes the falling ring's body away at the frame's end; a tap in that frame must
// give the re-placed ring a body of its own, so it falls instead of hanging in the air.
TEST_F(GameScene, ContinueAndTapInOneFrameLeaveTheRingFalling) {
    startAiming();
    tap();
    runSeconds(0.2);
    engine::SceneObject& ring = *game().lastRing.get();
    ASSERT_NE(ring.getComponent<engine::RigidBody>(), nullptr);

    store.setInt("videoAdd", 1);
    tap();
    engine.frame(frame);
    engine.frame(frame);
    auto* body = ring.getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->isDestroyed());
    EXPECT_TRUE(body->useGravity());
    const float placed = ring.transform().position().y;
    runSeconds(0.3);
    EXPECT_LT(ring.transform().position().y, placed - 0.2f);
    EXPECT_TRUE(runUntil([&] { return game().isGameOver || game().score > 0; }, 5.0));
}

// A dropped ring that comes to rest where no trigger reaches it still has an outcome: off the
// stick it is lost on the floor; with the stick through its hole it has landed.
TEST_F(GameScene, RingAtRestOffTheStickIsLostOnTheFloor) {
    startAiming();
    // Nothing but the floor plane under the ring: the floor trigger is far away.
    game().collisionPlane->transform().setPosition({0.0f, -50.0f, 0.0f});
    engine::SceneObject& ring = *game().lastRing.get();
    ring.getComponent<MovePingPong>()->setEnabled(false);
    ring.transform().setPosition({4.0f, 1.0f, 0.0f});
    tap();
    EXPECT_TRUE(runUntil([&] { return game().isGameOver; }, 4.0));
    EXPECT_EQ(game().score, 0);
}

TEST_F(GameScene, RingAtRestAroundTheStickHasLanded) {
    startAiming();
    engine::SceneObject& ring = *game().lastRing.get();
    ring.getComponent<MovePingPong>()->setEnabled(false);
    // It never reports passing the stick, so its bottom trigger cannot count the landing.
    ring.findChild("InsideCollider")->setActive(false);
    ring.transform().setPosition({0.0f, 2.8f, 0.0f});
    tap();
    EXPECT_TRUE(runUntil([&] { return game().score == 1; }, 4.0));
    EXPECT_FALSE(game().isGameOver);
}

}  // namespace
}  // namespace quenzo

// The play view's feel: the ring's shadow on the stack's top, the landing's flash and nod, the
// marked miss with its shake, and the hint that stays until the first drop.
#include "GameSceneFixture.h"

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Text.h"
#include "gameplay/CameraKick.h"
#include "gameplay/LandingFlash.h"
#include "gameplay/MissMark.h"
#include "gameplay/RingShadow.h"
#include "scenes/GameScene.h"

#include <cmath>

namespace quenzo {
namespace {

using engine::Vec3;

// Reads the effects from the components on GameManager and their results from the scene itself:
// the tint of a ring's material, the camera's local rotation and the objects that the effects
// create by name.
class PlayFeel : public GameScene {
protected:
    RingShadow& shadow() { return *object("GameManager").getComponent<RingShadow>(); }
    LandingFlash& flash() { return *object("GameManager").getComponent<LandingFlash>(); }
    MissMark& mark() { return *object("GameManager").getComponent<MissMark>(); }
    engine::SceneObject& camera() { return object("Main Camera"); }
    // The tint multiplies the ring's own colours: 1 leaves a channel as it is, a flash lifts it
    // above 1 and a miss lowers green.
    static engine::Color tintOf(const engine::SceneObject& ring) {
        return ring.getComponent<engine::MeshRenderer>()->material.color;
    }
    // Holds the ring in play at this point above the stack, as its swing would.
    void holdRingAt(float x, float z) {
        engine::SceneObject& ring = *game().lastRing.get();
        const float y = ring.transform().position().y;
        // The swing would move the ring again on the next frame, so it is switched off before the
        // ring is placed. The frame at the end lets the shadow follow the new position.
        ring.getComponent<MovePingPong>()->setEnabled(false);
        ring.transform().setPosition({x, y, z});
        engine.frame(frame);
    }
};

TEST_F(PlayFeel, TheShadowLiesUnderTheRingOnTheStackTopAndDarkensOverTheStick) {
    startAiming();
    holdRingAt(1.5f, 0.0f);
    ASSERT_TRUE(shadow().shown());
    const float far = shadow().darkness();
    holdRingAt(0.1f, 0.0f);
    const float near = shadow().darkness();
    EXPECT_GT(near, far + 0.2f) << "darker over the stick";

    engine::SceneObject* mark = engine.find("RingShadow");
    ASSERT_NE(mark, nullptr);
    const Vec3 at = mark->transform().position();
    // Before the first landing the last fixed ring is the top of the stack; its upper edge is one
    // minor radius above its centre.
    const float top = game().staticRing3->transform().position().y + GameGeometry::ringMinorRadius;
    EXPECT_NEAR(at.x, 0.1f, 1e-4f);
    EXPECT_NEAR(at.y, top, 0.01f) << "on the stack's top";

    // After a landing the stack's top is the ring that landed.
    engine::SceneObject& landed = *game().lastRing.get();
    // land() scores without dropping the ring, so it is laid on the stack by hand, its centre one
    // minor radius above the old top. The reference is taken beforehand because lastRing moves on
    // to the next ring with the landing.
    landed.transform().setPosition({0.0f, top + GameGeometry::ringMinorRadius, 0.0f});
    land();
    runSeconds(0.1);
    ASSERT_TRUE(shadow().shown());
    EXPECT_NEAR(engine.find("RingShadow")->transform().position().y,
                landed.transform().position().y +
                    GameGeometry::ringMinorRadius * landed.transform().lossyScale().y,
                0.01f);

    game().GameOver();
    engine.frame(frame);
    EXPECT_FALSE(shadow().shown()) << "no shadow over the results";
}

TEST_F(PlayFeel, ALandingFlashesTheRingAndNodsTheCameraThenBothSettle) {
    startAiming();
    // Taken before the landing, since afterwards lastRing is the next ring and the flash belongs
    // to this one.
    engine::SceneObject& landed = *game().lastRing.get();
    const engine::Quat level = camera().transform().localRotation();
    land();
    EXPECT_GT(flash().strength(), 0.8f);
    EXPECT_GT(tintOf(landed).r, 1.3f) << "the ring lights up";
    engine::SceneObject* wave = engine.find("LandingWave");
    ASSERT_NE(wave, nullptr) << "the wave runs out over the stack";
    // The nod shows in the camera's rotation only after a frame has run.
    engine.frame(frame);
    EXPECT_NE(camera().transform().localRotation().x, level.x) << "the camera nods";

    runSeconds(0.5);
    // Compared exactly: the flash has to end at zero and give back a tint of exactly 1, not merely
    // fade close to it, or landed rings would stay slightly off colour.
    EXPECT_EQ(flash().strength(), 0.0f);
    EXPECT_EQ(tintOf(landed).r, 1.0f) << "its own colours again";
    EXPECT_EQ(engine.find("LandingWave"), nullptr);
    const engine::Quat settled = camera().transform().localRotation();
    EXPECT_FLOAT_EQ(settled.x, level.x);
    EXPECT_FLOAT_EQ(settled.w, level.w);
}

TEST_F(PlayFeel, AMissShakesTheViewAndMarksTheLostRingUntilAContinue) {
    startAiming();
    engine::SceneObject& lost = *game().lastRing.get();
    const engine::Quat level = camera().transform().localRotation();
    // The loss is noted before the game ends, and the mark must then be on this very ring.
    game().noteLoss("floor", lost);
    game().GameOver();
    runSeconds(0.1);
    EXPECT_EQ(mark().marked(), &lost);
    EXPECT_LT(tintOf(lost).g, 0.7f) << "the lost ring glows red";
    EXPECT_NE(camera().transform().localRotation().z, level.z) << "the view shakes";
    EXPECT_TRUE(game().GameOverPanel->activeInHierarchy()) << "the results ease in as ever";

    // The shake and the mark have different lifetimes: after 1.1 s in all the camera is level
    // again, while green is still held below 0.9. Only the continue brings it back to 1.
    runSeconds(1.0);
    EXPECT_FLOAT_EQ(camera().transform().localRotation().z, level.z) << "the shake dies away";
    EXPECT_LT(tintOf(lost).g, 0.9f) << "still marked";

    game().RewardedContinueGamePlay();
    engine.frame(frame);
    EXPECT_EQ(mark().marked(), nullptr);
    EXPECT_EQ(tintOf(lost).g, 1.0f);
}

TEST_F(PlayFeel, TheHintStaysOnceTapsCountAndGoesWithTheFirstDrop) {
    startGame();
    // Looks the text up afresh on each call. The object has to stay findable after the hint goes,
    // because only its Text component is switched off.
    auto hint = [&] { return engine.find("HowToPlayText")->getComponent<engine::Text>(); };
    EXPECT_TRUE(hint()->enabled()) << "during the countdown";
    // Long enough for the countdown to finish; the assertion below makes sure of it, so the tap
    // counts as a drop.
    runSeconds(3.5);
    ASSERT_FALSE(engine.find("gameStartsIn"));
    EXPECT_TRUE(hint()->enabled()) << "when taps start to count";
    tap();
    engine.frame(frame);
    engine.frame(frame);
    EXPECT_FALSE(hint()->enabled()) << "gone with the first drop";
}

}  // namespace
}  // namespace quenzo

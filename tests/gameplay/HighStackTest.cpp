// A ring dropped from high above the stack late in a long game, onto ever thinner rings, still
// lands and scores: fast falls do not tunnel through the stack.
#include "tests/gameplay/GameSceneFixture.h"

#include "engine/physics/RigidBody.h"
#include "scenes/GameScene.h"

#include <algorithm>
#include <string>

namespace quenzo {
namespace {

class HighStack : public GameScene, public ::testing::WithParamInterface<int> {
public:
    // Where the top of the stack would be after `landings` rings, each as thick as its scale.
    float stackTop(int landings) {
        const float thickness = 2.0f * GameGeometry::ringMinorRadius;
        float top = object("staticRing3").transform().position().y + thickness / 2.0f;
        float scale = 1.0f;
        for (int i = 0; i < landings; ++i) {
            top += thickness * scale;
            scale = std::max(GameGeometry::smallestRingScale, scale - 0.0001f);
        }
        return top;
    }
};

TEST_P(HighStack, RingDroppedOverTheStickFromFarAboveTheStackScores) {
    const int landings = GetParam();
    startAiming();
    while (game().score < landings) {
        land();
    }
    // The placements above were never dropped: only the ring in play is left in the air, and the
    // last fixed ring stands in for the top of the stack.
    engine::SceneObject& ring = *game().lastRing.get();
    for (const auto& entry : game().pooledObjects) {
        if (entry.get() != &ring) {
            entry->setActive(false);
        }
    }
    // The ring below is as small as the one in play (they differ by at most 0.0001).
    const float top = stackTop(landings);
    const float scale = game().scaleRing;
    engine::SceneObject& below = object("staticRing3");
    below.transform().setLocalScale({scale, scale, scale});
    below.transform().setPosition({0.0f, top - GameGeometry::ringMinorRadius * scale, 0.0f});
    // The relocations put the floor at the height of the lower stack rings, well under the top.
    const float floor = top - 10.0f * 2.0f * GameGeometry::ringMinorRadius;
    game().planeTemplate->transform().setPosition({0.0f, floor, 0.0f});
    game().planeTemplate2->transform().setPosition({0.0f, floor, 0.0f});
    game().collisionPlane->transform().setPosition({0.0f, floor - 0.5f, 0.0f});
    // The stick stands over the stack as in play; the ring starts far higher than play puts it.
    const float stickOverStack = 1.3f;
    game().lastStick->transform().setLocalScale(
        {2.0f, (top + stickOverStack) / GameGeometry::stickLocalHeight, 2.0f});
    ring.getComponent<MovePingPong>()->setEnabled(false);
    const float dropHeight = top + 12.0f;
    // Off the axis by as much as the bot allows itself.
    ring.transform().setPosition({0.5f * GameGeometry::landingClearance, dropHeight, 0.0f});
    ASSERT_GT(dropHeight - top, 11.0f);  // the height from which steps grow past a ring's size

    tap();
    const bool scored = runUntil([&] { return game().score == landings + 1; }, 30.0);
    EXPECT_TRUE(scored) << "fell " << dropHeight - top << " units; ring at y "
                        << ring.transform().position().y;
    EXPECT_FALSE(game().isGameOver);
}

INSTANTIATE_TEST_SUITE_P(Landings, HighStack, ::testing::Values(2000, 6500, 10000),
                         [](const ::testing::TestParamInfo<int>& test) {
                             return "After" + std::to_string(test.param);
                         });

}  // namespace
}  // namespace quenzo

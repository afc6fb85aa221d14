// The collider the rings meet on the stick follows the stick's top as the stick grows, with a
// length of its own that the score does not change.
#include "tests/gameplay/GameSceneFixture.h"

#include "engine/physics/Collider.h"

namespace quenzo {
namespace {

TEST_F(GameScene, StickColliderKeepsItsLengthAndFollowsTheStickTop) {
    startAiming();
    engine::SceneObject& span = object("StickCollider");
    const auto& collider = *span.getComponent<engine::CylinderCollider>();
    const float length = collider.height();
    for (int landing = 0; landing < 30; ++landing) {
        land();
    }
    const engine::SceneObject& top = *game().gameOverObject.get();
    EXPECT_EQ(span.tag(), "stick");
    EXPECT_EQ(collider.height(), length);
    EXPECT_EQ(span.transform().lossyScale(), engine::Vec3::one());
    EXPECT_FLOAT_EQ(span.transform().position().y + length / 2.0f, top.transform().position().y);
}

}  // namespace
}  // namespace quenzo

// The settled stack under the top two rings is held still, so a landing moves only the top of
// the stack; every landed ring keeps its body.
#include "tests/gameplay/GameSceneFixture.h"

#include "engine/physics/RigidBody.h"

#include <string>

namespace quenzo {
namespace {

TEST_F(GameScene, RingsUnderTheTopTwoOfTheStackAreHeldStillAndKeepTheirBodies) {
    AutoplayBot bot(engine, 0.0);
    engine::Subscription pump = engine.addFramePump([&bot] { bot.pump(); });
    bot.setEnabled(true);
    startGame();
    ASSERT_TRUE(runUntil([&] { return game().score == 15; }, 120.0));
    // Pool entry s - 1 is in play; the ones before it landed in turn.
    const int inPlay = game().s - 1;
    for (int i = 0; i < inPlay; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const auto* body = poolRing(i).getComponent<engine::RigidBody>();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->isKinematic(), i < inPlay - 2);
    }
    // Held still, a ring stays where it settled while the game goes on.
    const float lowest = poolRing(0).transform().position().y;
    ASSERT_TRUE(runUntil([&] { return game().score == 18; }, 60.0));
    EXPECT_EQ(poolRing(0).transform().position().y, lowest);
    EXPECT_FALSE(game().isGameOver);
}

}  // namespace
}  // namespace quenzo

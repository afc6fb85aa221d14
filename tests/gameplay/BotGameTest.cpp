// A whole bot game in process, at several frame rates: it passes 100 points without a game over,
// and every relocation on the way leaves the pool, the planes and the floor trigger in place.
#include "tests/gameplay/GameSceneFixture.h"

#include "engine/physics/RigidBody.h"

#include <string>

namespace quenzo {
namespace {

class BotGame : public GameScene, public ::testing::WithParamInterface<double> {
public:
    BotGame() : GameScene(1, GetParam()) {
        botPump = engine.addFramePump([this] { bot.pump(); });
        bot.setEnabled(true);
    }

    // What the relocation at `score` must have left, checked in the frame that reached it.
    void expectRelocated(int score) {
        SCOPED_TRACE("score " + std::to_string(score));
        const float collisionY = game().collisionPlane->transform().position().y;
        if (score % 20 == 0) {
            EXPECT_EQ(game().s, 0);
            for (int i = 0; i <= 10; ++i) {
                EXPECT_FALSE(poolRing(i).activeSelf()) << "entry " << i;
                EXPECT_EQ(poolRing(i).getComponent<engine::RigidBody>(), nullptr) << "entry " << i;
            }
            EXPECT_EQ(game().lastRing.get(), &poolRing(19));
            const float planeY = game().planeTemplate->transform().position().y;
            EXPECT_TRUE(game().planeTemplate->activeSelf());
            EXPECT_FLOAT_EQ(planeY, poolRing(10).transform().position().y);
            EXPECT_FLOAT_EQ(collisionY, planeY - 0.5f);
        } else {
            EXPECT_EQ(game().s, 10);
            for (int i = 11; i <= 19; ++i) {
                EXPECT_FALSE(poolRing(i).activeSelf()) << "entry " << i;
            }
            // The lowest ring of the cycle keeps its place without a body; the plane stands there.
            EXPECT_TRUE(poolRing(0).activeSelf());
            EXPECT_EQ(poolRing(0).getComponent<engine::RigidBody>(), nullptr);
            EXPECT_EQ(game().lastRing.get(), &poolRing(9));
            const float planeY = game().planeTemplate2->transform().position().y;
            EXPECT_TRUE(game().planeTemplate2->activeSelf());
            EXPECT_FLOAT_EQ(planeY, poolRing(0).transform().position().y);
            EXPECT_FLOAT_EQ(collisionY, planeY - 0.5f);
        }
    }

    AutoplayBot bot{engine, 0.0};
    engine::Subscription botPump;
};

TEST_P(BotGame, PassesAHundredPointsAndEveryRelocationLeavesThePoolAndFloorInPlace) {
    startGame();
    int checked = 10;
    const double frames = 900.0 * GetParam();  // far more than the bot needs
    for (int i = 0; i < frames && game().score < 100 && !game().isGameOver; ++i) {
        engine.frame(frame);
        if (game().score >= 20 && game().score % 10 == 0 && game().score > checked) {
            checked = game().score;
            expectRelocated(checked);
        }
    }
    EXPECT_FALSE(game().isGameOver);
    EXPECT_EQ(game().score, 100);
    EXPECT_EQ(checked, 100);
}

INSTANTIATE_TEST_SUITE_P(FramesPerSecond, BotGame, ::testing::Values(30.0, 60.0, 144.0),
                         [](const ::testing::TestParamInfo<double>& info) {
                             return "At" + std::to_string(static_cast<int>(info.param)) + "Fps";
                         });

}  // namespace
}  // namespace quenzo

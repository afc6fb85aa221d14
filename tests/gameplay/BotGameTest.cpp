// A whole bot game in process, at several display rates: it passes 100 points without a game over,
// and every relocation on the way leaves the pool, the planes and the floor trigger in place.
#include "tests/gameplay/GameSceneFixture.h"

#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cstdio>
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
            for (int i = 0; i < 10; ++i) {
                EXPECT_FALSE(poolRing(i).activeSelf()) << "entry " << i;
                EXPECT_EQ(poolRing(i).getComponent<engine::RigidBody>(), nullptr) << "entry " << i;
            }
            // Entry 10 stays as the stack's base, without a body; the plane stands there.
            EXPECT_TRUE(poolRing(10).activeSelf());
            EXPECT_EQ(poolRing(10).getComponent<engine::RigidBody>(), nullptr);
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
        engine.advance(frame);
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
                         [](const ::testing::TestParamInfo<double>& test) {
                             return "At" + std::to_string(static_cast<int>(test.param)) + "Fps";
                         });

// A ring that never comes over the stick gets a tap anyway after the bot's patience runs out.
TEST_F(GameScene, BotTapsAnywayWhenTheRingNeverComesOverTheStick) {
    AutoplayBot bot(engine, 0.0);
    engine::Subscription pump = engine.addFramePump([&bot] { bot.pump(); });
    bot.setEnabled(true);
    startAiming();
    engine::SceneObject& ring = *game().lastRing.get();
    MovePingPong& motion = *ring.getComponent<MovePingPong>();
    motion.setEnabled(false);
    ring.transform().setPosition({1.5f, 2.8f, 0.0f});
    motion.speed = 0.0f;
    motion.setEnabled(true);
    runSeconds(AutoplayBot::kPatienceSeconds - 0.5);
    EXPECT_TRUE(game().spawn);
    EXPECT_EQ(bot.taps(), 0);
    runSeconds(1.0);
    EXPECT_FALSE(game().spawn);
    EXPECT_EQ(bot.taps(), 1);
}

// Two hours of play without a timing error: the bot keeps scoring to the end, never waiting a
// minute for a point and never losing.
TEST(LongBotGame, KeepsScoringForTwoHours) {
    class Game : public GameScene {
    public:
        Game() : GameScene(1, 50.0) {}
        void TestBody() override {}
    } scene;
    AutoplayBot bot(scene.engine, 0.0);
    engine::Subscription pump = scene.engine.addFramePump([&bot] { bot.pump(); });
    bot.setEnabled(true);
    scene.startGame();
    constexpr double kSeconds = 2.0 * 3600.0;
    constexpr double kLongestWait = 60.0;
    const int frames = static_cast<int>(kSeconds / scene.frame);
    int lastScore = 0;
    double lastPoint = 0.0;
    double longestWait = 0.0;
    for (int i = 0; i < frames && !scene.game().isGameOver; ++i) {
        scene.engine.advance(scene.frame);
        const double now = i * scene.frame;
        if (scene.game().score != lastScore) {
            lastScore = scene.game().score;
            lastPoint = now;
        }
        longestWait = std::max(longestWait, now - lastPoint);
    }
    EXPECT_FALSE(scene.game().isGameOver) << "lost at " << scene.game().score;
    EXPECT_LT(longestWait, kLongestWait);
    EXPECT_LT(kSeconds - lastPoint, kLongestWait);
    std::printf("two hours: score %d, longest wait for a point %.1f s\n", lastScore, longestWait);
}

}  // namespace
}  // namespace quenzo

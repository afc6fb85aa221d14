#include "GameSceneFixture.h"

#include "engine/physics/RigidBody.h"

namespace quenzo {
namespace {

TEST_F(GameScene, ProbeBot) {
    AutoplayBot bot(engine, 0.0);
    bot.setEnabled(true);
    engine.addFramePump([&bot] { bot.pump(); });
    startGame();
    for (int t = 0; t < 120; ++t) {
        runSeconds(1.0);
        auto& g = game();
        std::printf("t=%d score=%d over=%d taps=%d s=%d spawn=%d inside=%d\n", t, g.score, g.isGameOver, bot.taps(), g.s, g.spawn, g.insideColision);
        if (g.isGameOver) break;
    }
}

}  // namespace
}  // namespace quenzo

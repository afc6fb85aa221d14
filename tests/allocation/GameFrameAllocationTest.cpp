// Frames of a headless bot game allocate nothing once it has warmed up: not a ring's body added
// at its drop and removed at its relocation, not the camera's rise after a landing, not Bullet as
// the falling ring meets the stack and leaves it. A test executable of its own, since it replaces
// the global operator new (tests/support/AllocationCounter) to count.
#include "app/AutoplayBot.h"
#include "app/QuenzoProduct.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Fonts.h"
#include "gameplay/GameManager.h"
#include "platform/Settings.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "platform/local/RunServices.h"
#include "scenes/Scenes.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct BotGame {
    engine::Engine engine{1};
    RunServices runServices{engine, QuenzoProduct::describe()};
    AutoplayBot bot{engine, 0.0};
    engine::Subscription pump;

    BotGame() {
        runServices.settings(Settings{});
        runServices.system(engine::RunMode::Headless);
        runServices.fonts(std::make_unique<engine::Fonts>());
        runServices.preferences(std::make_unique<PreferenceStoreMemory>());
        registerScenes(engine.scenes());
        pump = engine.addFramePump([this] { bot.pump(); });
        bot.setEnabled(true);
        engine.scenes().load("Game");
        engine.loadPendingScene();
    }

    int score() const {
        const GameManager* game = GameManager::gameManagerInstance.get();
        return game != nullptr ? game->score : 0;
    }
    // Frames until the score is reached or the time is up; the frames played.
    int playTo(int score, double seconds) {
        int frames = 0;
        for (double t = 0; t < seconds && this->score() < score; t += kFrame, ++frames) {
            engine.frame(kFrame);
        }
        return frames;
    }
};

TEST(GameFrameAllocation, LandingsAfterTheWarmUpAllocateNothing) {
    engine::Log::setConsoleEnabled(false);
    BotGame game;
    // Every pool ring has dropped, landed and been relocated by then.
    game.playTo(40, 600.0);
    ASSERT_EQ(game.score(), 40);
    const long long before = test::allocationCount();
    const int frames = game.playTo(50, 300.0);
    const long long allocations = test::allocationCount() - before;
    ASSERT_EQ(game.score(), 50);
    EXPECT_EQ(allocations, 0) << "over " << frames << " frames and 10 landings";
    engine::Log::setConsoleEnabled(true);
}

}  // namespace
}  // namespace quenzo

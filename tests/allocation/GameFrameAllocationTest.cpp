// Frames of a headless bot game allocate nothing once it has warmed up: not a ring's body added
// at its drop and removed at its relocation, not the camera's rise after a landing, not Bullet as
// the falling ring meets the stack and leaves it. A test executable of its own, since it replaces
// the global operator new (tests/support/AllocationCounter) to count.
#include "app/AutoplayBot.h"
#include "engine/core/Log.h"
#include "tests/gameplay/GameSceneFixture.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

TEST_F(GameScene, LandingsAfterTheWarmUpAllocateNothing) {
    engine::Log::setConsoleEnabled(false);
    AutoplayBot bot(engine, 0.0);
    engine::Subscription pump = engine.addFramePump([&bot] { bot.pump(); });
    bot.setEnabled(true);
    startGame();
    // Every pool ring has dropped, landed and been relocated by then.
    ASSERT_TRUE(runUntil([&] { return game().score >= 40; }, 600.0));
    ASSERT_EQ(game().score, 40);
    const long long before = test::allocationCount();
    ASSERT_TRUE(runUntil([&] { return game().score >= 50; }, 300.0));
    const long long allocations = test::allocationCount() - before;
    ASSERT_EQ(game().score, 50);
    EXPECT_EQ(allocations, 0) << "over 10 landings";
    engine::Log::setConsoleEnabled(true);
}

}  // namespace
}  // namespace quenzo

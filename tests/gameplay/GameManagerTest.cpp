/*
 * Drives the play scene through whole games in process and checks the rings, stick, floor planes,
 * score and results that GameManager keeps. Most tests begin with startAiming, which loads the
 * scene and waits out the countdown. They then either tap, which drops the ring through the
 * physics, or call land, which skips the fall, reports an accepted landing and runs one frame. A
 * tap or a back key is only marked as pending, so a frame has to run before its effect can be
 * checked. Stored values and direct writes to GameManager's fields set up the states that would
 * take long to play to.
 */
#include "GameSceneFixture.h"

#include "engine/core/Log.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/BottonCollider.h"
#include "scenes/GameScene.h"

namespace quenzo {
namespace {

using engine::Vec3;

// The text an object shows at this moment. The object and its Text component must exist, as
// neither lookup is checked.
std::string label(engine::Engine& engine, const char* name) {
    return engine.find(name)->getComponent<engine::Text>()->text();
}

// The first ring is not one of the 20 pooled ones: entry 0 is still inactive here and comes into
// play with the first landing, entry 19 with the twentieth.
TEST_F(GameScene, FirstRingHoversAtTheStartAndTheCountdownShowsThreeTwoOne) {
    startGame();
    EXPECT_EQ(game().lastRing->transform().position(), (Vec3{0.0f, 2.8f, 0.0f}));
    EXPECT_EQ(game().pooledObjects.size(), 20u);
    EXPECT_EQ(game().pooledObjects[19]->name(), "RingTemplate19");
    EXPECT_FALSE(game().pooledObjects[0]->activeSelf());
    EXPECT_EQ(label(engine, "countDown"), "3");
    // The extra tenth puts each reading just after a change of the label, at about 1.1, 2.1 and
    // 3.1 seconds, so frame rounding cannot tip it to the wrong side.
    runSeconds(1.1);
    EXPECT_EQ(label(engine, "countDown"), "2");
    runSeconds(1.0);
    EXPECT_EQ(label(engine, "countDown"), "1");
    EXPECT_TRUE(game().gameStartsIn->activeSelf());
    runSeconds(1.0);
    EXPECT_FALSE(game().gameStartsIn->activeSelf());
}

TEST_F(GameScene, TapDuringTheCountdownLeavesTheRingMoving) {
    startGame();
    runSeconds(1.0);
    tap();
    runSeconds(0.5);
    EXPECT_TRUE(game().spawn);
    EXPECT_TRUE(game().lastRing->getComponent<MovePingPong>()->enabled());
    EXPECT_EQ(game().lastRing->getComponent<engine::RigidBody>(), nullptr);
    // The ring started at x = 0, so any other x shows that it is still moving after the ignored
    // tap.
    EXPECT_NE(game().lastRing->transform().position().x, 0.0f);
}

TEST_F(GameScene, TapAfterTheCountdownDropsTheRingWithAHeavyBody) {
    startAiming();
    tap();
    engine.frame(frame);
    EXPECT_FALSE(game().spawn);
    EXPECT_FALSE(game().lastRing->getComponent<MovePingPong>()->enabled());
    auto* body = game().lastRing->getComponent<engine::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->mass(), 100.0f);
    EXPECT_TRUE(body->useGravity());
}

TEST_F(GameScene, FirstLandingKeepsTheStickAtHalfAndPlacesEntryZeroAboveTheMarker) {
    startAiming();
    land();
    // acceptLanding calls SclaeStick only while c is 0, as it is for this landing, and the stick's
    // height scale is still 0.5 afterwards.
    EXPECT_FLOAT_EQ(game().lastStick->transform().localScale().y, 0.5f);
    EXPECT_EQ(game().score, 1);
    EXPECT_EQ(game().lastRing.get(), &poolRing(0));
    const float marker = game().gameOverObject->transform().position().y;
    EXPECT_NEAR(poolRing(0).transform().position().y, marker + 0.385f, 1e-5f);
    const Vec3 offset = GameManager::quadrantOffset(game().quad);
    EXPECT_EQ(poolRing(0).transform().position().x, offset.x);
    EXPECT_EQ(poolRing(0).transform().position().z, offset.z);
    // The next landing grows the stick by that ring's own share of a full ring, when the ring
    // comes to rest where the stack's rings add up to (the first ring was seen at its start).
    const float thickness = 2.0f * GameGeometry::ringMinorRadius * game().scaleRing;
    // 2.8 is the height at which the first ring started, so one ring thickness more is where a
    // second ring lying on it would be.
    poolRing(0).transform().setPosition({0.0f, 2.8f + thickness, 0.0f});
    land();
    EXPECT_NEAR(game().lastStick->transform().localScale().y,
                0.5f + game().scaleStick * poolRing(0).transform().localScale().y, 1e-6f);
}

// The scale falls by 0.0001 a point: 1000 points give 1 - 0.1 = 0.9 and 3000 give 0.7, where it
// stays.
TEST_F(GameScene, RingsShrinkWithEverySpawnDownToAFloorThatStillClearsTheStick) {
    startAiming();
    struct Checkpoint {
        int score;
        float scale;
    };
    const Checkpoint checkpoints[] = {{1, 0.9999f}, {1000, 0.9f}, {2999, 0.7001f},
                                      {3000, 0.7f}, {3001, 0.7f}, {10000, 0.7f}};
    for (const Checkpoint& checkpoint : checkpoints) {
        // All checkpoints share one game, so they must be in rising order. The loop also relies on
        // each landing adding a point: after a game over spawnNewRing refuses and the score would
        // stand still.
        while (game().score < checkpoint.score) {
            land();
        }
        SCOPED_TRACE("score " + std::to_string(checkpoint.score));
        EXPECT_NEAR(game().scaleRing, checkpoint.scale, 2e-4f);
        EXPECT_NEAR(game().lastRing->transform().localScale().x, checkpoint.scale, 2e-4f);
    }
    // Compared exactly, because the tolerance above spans two steps of 0.0001 and could not tell a
    // scale held at the floor from one slightly off it.
    EXPECT_EQ(game().scaleRing, GameGeometry::smallestRingScale);
    // The inner radius of the scaled ring. Less the stick's radius it is the room for error, which
    // must be at least another stick radius, so the hole is at least twice as wide as the stick.
    const float hole = (GameGeometry::ringMajorRadius - GameGeometry::ringMinorRadius) *
                       game().lastRing->transform().localScale().x;
    EXPECT_GE(hole - GameGeometry::stickRadius, GameGeometry::stickRadius);
}

TEST_F(GameScene, SpawnNewRingRefusesWhileTheRingIsHeldOrTheGameIsOver) {
    startAiming();
    game().spawnNewRing();
    EXPECT_EQ(game().score, 0);
    // Lifts the first reason to refuse, so that the second refusal can come only from the game
    // being over.
    game().spawn = false;
    game().GameOver();
    game().spawnNewRing();
    EXPECT_EQ(game().score, 0);
}

TEST_F(GameScene, WanderingStartsWithTheRingPlacedAfterTheScorePassesAiEnableCount) {
    startAiming();
    game().aiEnableCount = 5;
    for (int score = 1; score <= 6; ++score) {
        land();
        // The score has to exceed the count, not just reach it: with 5, the ring placed at score 5
        // still has enableAI off and the one placed at score 6 has it on.
        EXPECT_EQ(game().lastRing->getComponent<MovePingPong>()->enableAI, score == 6) << score;
    }
}

// The next six draws of a copy of the engine's random source, from the current state on.
std::array<int, 6> nextDraws(engine::Random random) {
    std::array<int, 6> draws{};
    for (int& draw : draws) {
        // The copy is drawn from, so the engine's own source does not advance. The bounds have to
        // match those of the quadrant draw, or the forecast would not hold.
        draw = random.range(1, 7);
    }
    return draws;
}

TEST_F(GameScene, QuadrantRepeatsOnlyWhenSixDrawsInARowHitThePreviousOne) {
    startAiming();
    struct Case {
        const char* what;
        std::function<bool(const std::array<int, 6>&)> wanted;
        int expectedIndex;  // the draw that stands
    };
    const std::vector<Case> cases = {
        {"first draw differs", [](auto& d) { return d[0] != d[1]; }, 0},
        {"five equal, sixth differs",
         [](auto& d) {
             return std::all_of(d.begin(), d.begin() + 5, [&](int v) { return v == d[0]; }) &&
                    d[5] != d[0];
         },
         5},
        {"six equal",
         [](auto& d) { return std::all_of(d.begin(), d.end(), [&](int v) { return v == d[0]; }); },
         5},
    };
    for (const Case& c : cases) {
        std::array<int, 6> draws = nextDraws(engine.random());
        // Moves the engine's source on by one draw at a time until the coming six fit the case,
        // which reaches even the rare run of six equal draws without a fake source.
        while (!c.wanted(draws)) {
            engine.random().range(1, 7);
            draws = nextDraws(engine.random());
        }
        // The case's first draw is the previous quadrant when the case is about repeats.
        game().preQuad = c.expectedIndex == 0 ? draws[1] : draws[0];
        // Called directly with no frame in between, so nothing else can use up the forecast draws.
        // With a previous quadrant of 4, the draws 4 4 4 4 4 2 give 2, while six 4s give 4: the
        // sixth draw stands whatever it is.
        game().AssignRingPosAndQuad(game().gameOverObject->transform().position());
        EXPECT_EQ(game().quad, draws[static_cast<std::size_t>(c.expectedIndex)]) << c.what;
        EXPECT_EQ(game().preQuad, game().quad) << c.what;
        EXPECT_EQ(game().lastRing->getComponent<MovePingPong>()->quardent, game().quad) << c.what;
    }
}

TEST_F(GameScene, RelocationAtTwentyRecyclesTheLowerHalfUnderTheFirstPlane) {
    startAiming();
    // Stops one landing short, so that the height of entry 10 can be read before the relocation
    // and compared after it.
    for (int i = 0; i < 19; ++i) {
        land();
    }
    const float entry10 = poolRing(10).transform().position().y;
    land();
    ASSERT_EQ(game().score, 20);
    EXPECT_EQ(game().s, 0);
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(poolRing(i).activeSelf()) << i;
    }
    // Entry 10 stays in its place as the stack's base.
    EXPECT_TRUE(poolRing(10).activeSelf());
    EXPECT_FLOAT_EQ(poolRing(10).transform().position().y, entry10);
    EXPECT_TRUE(poolRing(19).activeSelf());
    EXPECT_TRUE(game().planeTemplate->activeSelf());
    EXPECT_FLOAT_EQ(game().planeTemplate->transform().position().y, entry10);
    // The floor trigger moves along with the plane and stays half a unit below it.
    EXPECT_FLOAT_EQ(game().collisionPlane->transform().position().y, entry10 - 0.5f);
    // The pool goes round: landing 21 brings back entry 0, which the relocation has just switched
    // off.
    land();
    EXPECT_EQ(game().lastRing.get(), &poolRing(0));
}

TEST_F(GameScene, RelocationAtThirtyMovesTheSecondPlaneToEntryZero) {
    startAiming();
    // These landings pass the relocation at 20 on the way, and landings 21 to 30 bring entries 0
    // to 9 into play again. Entry 10, the base from that relocation, is left out of the check
    // below.
    for (int i = 0; i < 30; ++i) {
        land();
    }
    ASSERT_EQ(game().score, 30);
    EXPECT_EQ(game().s, 10);
    for (int i = 11; i <= 19; ++i) {
        EXPECT_FALSE(poolRing(i).activeSelf()) << i;
    }
    const float entry0 = poolRing(0).transform().position().y;
    EXPECT_TRUE(poolRing(0).activeSelf());
    EXPECT_TRUE(game().planeTemplate2->activeSelf());
    EXPECT_FLOAT_EQ(game().planeTemplate2->transform().position().y, entry0);
    EXPECT_FLOAT_EQ(game().collisionPlane->transform().position().y, entry0 - 0.5f);
    EXPECT_EQ(game().lastRing.get(), &poolRing(9));
}

// At a score that is a multiple of both 9 and 20 the relocation runs again in every frame; it
// finds its base where it left it and moves nothing.
TEST_F(GameScene, RelocationAtOneEightyRepeatsInLaterFramesWithoutMovingThePlane) {
    startAiming();
    for (int i = 0; i < 180; ++i) {
        land();
    }
    ASSERT_EQ(game().score, 180);
    // The base stands still, as a landed ring does (these landings never dropped it).
    poolRing(10).getComponent<MovePingPong>()->setEnabled(false);
    engine.frame(frame);
    const float planeHeight = game().planeTemplate->transform().position().y;
    EXPECT_TRUE(poolRing(10).activeSelf());
    // Both values are spoiled on purpose. Finding them restored after one frame shows that the
    // relocation ran again, and the unchanged height shows that it moved nothing.
    game().planeTemplate->setActive(false);
    game().s = 7;
    engine.frame(frame);
    EXPECT_TRUE(game().planeTemplate->activeSelf());
    EXPECT_EQ(game().s, 0);
    EXPECT_EQ(game().planeTemplate->transform().position().y, planeHeight);
}

struct BackCase {
    // Also the last part of the test's name, so each state must be unique and use only letters,
    // digits or underscores.
    const char* state;
    // Takes a scene that has just started to the state in which the key is pressed.
    std::function<void(GameScene&)> reach;

    // GoogleTest finds this by argument lookup and prints the state's name in failures instead of
    // the struct's raw bytes.
    friend void PrintTo(const BackCase& c, std::ostream* out) { *out << c.state; }
};

class BackKey : public GameScene, public ::testing::WithParamInterface<BackCase> {};

TEST_P(BackKey, LeavesToTheMenuAfterATenthOfASecond) {
    startGame();
    GetParam().reach(*this);
    back();
    // This frame delivers the key. At 60 frames a second it is about 0.017 s, well short of the
    // tenth, so the scene must not have changed yet; the nine frames of the next wait go past it.
    engine.frame(frame);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    runSeconds(0.15);
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    EXPECT_EQ(store.getInt("QuenzoCameFromPlayScene"), 1);
}

// The countdown is over by 3.2 seconds, the same wait as in startAiming. The results state calls
// GameOver directly, so no ring is falling there.
INSTANTIATE_TEST_SUITE_P(
    EveryState, BackKey,
    ::testing::Values(BackCase{"countdown", [](GameScene& s) { s.runSeconds(1.0); }},
                      BackCase{"aiming", [](GameScene& s) { s.runSeconds(3.2); }},
                      BackCase{"falling",
                               [](GameScene& s) {
                                   s.runSeconds(3.2);
                                   s.tap();
                                   s.runSeconds(0.1);
                               }},
                      BackCase{"results",
                               [](GameScene& s) {
                                   s.runSeconds(3.2);
                                   s.game().GameOver();
                               }}),
    [](const auto& test) { return std::string(test.param.state); });

TEST_F(GameScene, BackKeyWithRateUsOpenClosesThePanelInstead) {
    startAiming();
    game().GameOver();
    engine.find("ShowRateUs")->getComponent<engine::Button>()->click();
    EXPECT_TRUE(game().rateUs->activeSelf());
    back();
    // Far longer than the tenth of a second that leaving takes, so a change of scene would show in
    // the checks below.
    runSeconds(0.6);
    EXPECT_FALSE(game().rateUs->activeSelf());
    EXPECT_TRUE(game().gameOverPanel->activeSelf());
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_EQ(store.getInt("QuenzoCameFromPlayScene"), 0);
}

TEST_F(GameScene, ResultsShowTheScoresAndTheBestIsWrittenOnlyWhenBeaten) {
    struct Case {
        int storedBest;
        int score;
        int expectedBest;
    };
    // A score below, equal to and above the stored best. Only 8 against 5 replaces it; an equal 5
    // is no new best and leaves the label hidden.
    for (const Case c : {Case{5, 3, 5}, Case{5, 5, 5}, Case{5, 8, 8}}) {
        store.setInt("BestScoreBuilding", c.storedBest);
        engine::LogCapture log;
        startAiming();
        // Set directly instead of played for, so it has to come before GameOver, which compares it
        // with the stored best and fills in the texts.
        game().score = c.score;
        game().GameOver();
        EXPECT_EQ(store.getInt("BestScoreBuilding"), c.expectedBest);
        EXPECT_EQ(label(engine, "BestScoreText"), "High Score : " + std::to_string(c.expectedBest));
        EXPECT_EQ(label(engine, "CurrentScoreText"), "Score : " + std::to_string(c.score));
        // GameOverPanel here and gameOverPanel in other tests are two separate members that differ
        // only in the first letter's case.
        EXPECT_TRUE(game().GameOverPanel->activeInHierarchy());
        EXPECT_EQ(game().newBestLabel->activeSelf(), c.score > c.storedBest);
        EXPECT_EQ(label(engine, "bestDuringPlayText"),
                  "High Score : " + std::to_string(c.expectedBest));
        EXPECT_TRUE(log.contains(engine::LogLevel::Info, "Called Gameover....!!!"));
        // Leaves the play scene so that the next case starts a fresh game. The load takes effect
        // in the frame that follows.
        engine.scenes().load("FirstScene");
        engine.frame(frame);
    }
}

TEST_F(GameScene, VideoAddTriggersExactlyOneContinue) {
    startAiming();
    game().GameOver();
    engine::LogCapture log;
    store.setInt("videoAdd", 1);
    // Thirty frames at this rate, so a request that was not cleared after use would continue the
    // game again and log more than one replacement.
    runSeconds(0.5);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_EQ(store.getInt("videoAdd"), 0);
    EXPECT_EQ(log.count(engine::LogLevel::Info, "reward ring replaced: "), 1);
    EXPECT_FALSE(game().gameOverPanel->activeSelf());
    EXPECT_TRUE(game().lastRing->getComponent<MovePingPong>()->enabled());
}

TEST_F(GameScene, ContinueAfterARingRestsOnTheStickReplacesItArmedAndWithoutBody) {
    startAiming();
    engine::SceneObject& ring = *game().lastRing.get();
    // Motion is switched off first, or the ring could move away from the chosen spot before the
    // tap drops it.
    ring.getComponent<MovePingPong>()->setEnabled(false);
    // The tube straddles the stick's axis: the ring comes down on the stick's top.
    ring.transform().setPosition({GameGeometry::ringMajorRadius, 2.8f, 0.0f});
    tap();
    ASSERT_TRUE(runUntil([&] { return game().isGameOver; }, 3.0));
    engine::SceneObject* bottom = ring.findChild("BottomCollider");
    EXPECT_FALSE(bottom->activeSelf());
    // Kept to show that a continue goes on with the same score instead of starting over.
    const int score = game().score;

    store.setInt("videoAdd", 1);
    // A single frame has to do the whole continue: re-arm the bottom trigger, remove the body,
    // lift the ring and clear the game over.
    engine.frame(frame);
    EXPECT_TRUE(bottom->activeSelf());
    EXPECT_FALSE(bottom->getComponent<BottonCollider>()->triggered);
    EXPECT_EQ(ring.getComponent<engine::RigidBody>(), nullptr);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_EQ(game().score, score);
    const float marker = game().gameOverObject->transform().position().y;
    EXPECT_NEAR(ring.transform().position().y, marker + game().smallScaleRing, 1e-4f);
}

TEST_F(GameScene, ButtonsReplayAndLeave) {
    startAiming();
    game().GameOver();
    // Despite the similar names, CloseGameOver1 leaves for the menu and CloseGameOver2 plays
    // again.
    engine.find("CloseGameOver1")->getComponent<engine::Button>()->click();
    runSeconds(0.2);
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    startAiming();
    game().GameOver();
    engine.find("CloseGameOver2")->getComponent<engine::Button>()->click();
    runSeconds(0.2);
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    // The scene was already called Game before the click, so its name alone would not prove a
    // restart; the cleared game over does.
    EXPECT_FALSE(game().isGameOver);
}

// The static reference belongs to no run: it reads empty once its run is gone, and the next run
// in the same process takes it afresh.
TEST(GameManagerInstance, ReadsEmptyOnceItsRunIsGoneAndTheNextRunTakesIt) {
    class Run : public GameScene {
    public:
        // A GoogleTest fixture is abstract without a test body, so this empty one lets the run be
        // created as a plain local object.
        void TestBody() override {}
    };
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        {
            // The inner block ends the run before the last check, so the reference is read after
            // its scene and engine are gone.
            Run scene;
            scene.startGame();
            ASSERT_NE(GameManager::gameManagerInstance.get(), nullptr);
            // Compares engine addresses, so the second run would fail here if the reference still
            // pointed into the first.
            EXPECT_EQ(&GameManager::gameManagerInstance->engine(), &scene.engine);
        }
        EXPECT_EQ(GameManager::gameManagerInstance.get(), nullptr);
    }
}

}  // namespace
}  // namespace quenzo

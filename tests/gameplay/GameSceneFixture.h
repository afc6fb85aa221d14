// A play scene in an in-process run (SceneRun.h), for gameplay tests.
#pragma once

#include "app/AutoplayBot.h"
#include "engine/core/SceneObject.h"
#include "gameplay/GameManager.h"
#include "gameplay/MovePingPong.h"
#include "tests/gameplay/AcceptedLanding.h"
#include "tests/support/SceneRun.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quenzo {

class GameScene : public ::testing::Test, public test::SceneRun {
public:
    explicit GameScene(uint64_t seed = 1, double fps = 60.0) : SceneRun(seed), frame(1.0 / fps) {}

    // The scene and its first step, whatever the display's rate.
    void startGame() {
        engine.scenes().load("Game");
        engine.loadPendingScene();
        engine.advance(engine::Time::kStepSeconds);
    }
    void runSeconds(double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames; ++i) {
            engine.advance(frame);
        }
    }
    // Runs until the predicate holds or the time is up; true when it held.
    template <typename Predicate>
    bool runUntil(Predicate done, double seconds) {
        const int frames = static_cast<int>(std::lround(seconds / frame));
        for (int i = 0; i < frames && !done(); ++i) {
            engine.advance(frame);
        }
        return done();
    }
    // The next frame carries a tap / a back-key release.
    void tap() { tapPending = true; }
    void back() { backPending = true; }
    // After the countdown, with the first ring moving.
    void startAiming() {
        startGame();
        runSeconds(3.2);
    }
    // An accepted landing of the ring in play, and the frame after it.
    void land() {
        test::acceptLanding(game());
        engine.advance(frame);
    }
    engine::SceneObject& poolRing(int index) {
        return *game().pooledObjects[static_cast<std::size_t>(index)].get();
    }
    GameManager& game() { return *GameManager::gameManagerInstance.get(); }
    engine::SceneObject& object(const char* name) { return *engine.find(name); }

    double frame;
};

}  // namespace quenzo

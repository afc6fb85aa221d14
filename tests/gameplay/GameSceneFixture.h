// A play scene in an in-process engine with the settings' defaults, a headless system, a memory
// preferences store and the default font, for gameplay tests.
#pragma once

#include "app/AutoplayBot.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"
#include "gameplay/MovePingPong.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "scenes/Scenes.h"
#include "tests/gameplay/AcceptedLanding.h"
#include "tests/support/TestServices.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace quenzo {

class GameScene : public ::testing::Test {
public:
    explicit GameScene(uint64_t seed = 1, double fps = 60.0)
        : engine(seed), store(test::providePreferences(engine)), frame(1.0 / fps) {
        test::provideSettings(engine, Settings{});
        test::provideSystem(engine);
        test::provideFonts(engine);
        registerScenes(engine.scenes());
        // Input is cleared at the start of every frame: taps go in through the event phase.
        inputPump = engine.addFramePump([this] {
            if (tapPending) {
                tapPending = false;
                engine.input().pressPointer({0.5f, 0.5f});
                engine.input().releasePointer();
            }
            if (backPending) {
                backPending = false;
                engine.input().releaseKey(engine::Key::Back);
            }
        });
    }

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

    bool tapPending = false;
    bool backPending = false;
    engine::Engine engine;
    PreferenceStore& store;
    double frame;
    engine::Subscription inputPump;
};

}  // namespace quenzo

#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"
#include "engine/runtime/Engine.h"
#include "notifications/TestNotifications.h"
#include "remoteconfig/FirebaseController.h"
#include "scenes/BackgroundMusic.h"
#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"

namespace quenzo {

namespace {

// The remote-configuration controller starts with the menu and stays for the whole run; a
// second copy (the menu loaded again) removes itself.
void addFirebaseController(engine::World& engine) {
    engine.createObject("FirebaseController").addComponent<FirebaseController>();
}

// Each scene has its own, so leaving the game from either scene schedules the invitation back.
void addNotifications(engine::World& engine) {
    engine.createObject("Notifications").addComponent<TestNotifications>();
}

}  // namespace

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene("FirstScene", [](engine::World& engine) {
        addFirebaseController(engine);
        buildMenuScene(engine);
        addNotifications(engine);
    });
    scenes.registerScene("Game", [](engine::World& engine) {
        buildGameScene(engine);
        addBackgroundMusic(engine);
        addNotifications(engine);
    });
}

}  // namespace quenzo

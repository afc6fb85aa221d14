#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"
#include "scenes/GameScene.h"

namespace quenzo {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene("FirstScene", [](engine::Engine&) {});
    scenes.registerScene("Game", buildGameScene);
}

}  // namespace quenzo

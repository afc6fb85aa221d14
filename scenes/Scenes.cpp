#include "scenes/Scenes.h"

#include "engine/core/SceneManager.h"

namespace quenzo {

void registerScenes(engine::SceneManager& scenes) {
    scenes.registerScene("FirstScene", [](engine::Engine&) {});
    scenes.registerScene("Game", [](engine::Engine&) {});
}

}  // namespace quenzo

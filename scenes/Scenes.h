// Scenes: every scene of the game, registered with the engine in build-index order.
//
// The app calls registerScenes once, before the first load. "FirstScene" (the menu, index 0)
// comes first; "Game" (the play scene) is index 1. Each builder creates the scene's objects.
#pragma once

namespace quenzo {

namespace engine {
class SceneManager;
}

void registerScenes(engine::SceneManager& scenes);

}  // namespace quenzo

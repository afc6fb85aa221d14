// GameStartsInLoadingScreen: the countdown 3, 2, 1 at the start of every game.
//
// GameManager calls StartLoadingScreen when a game starts; the countdown hides nothing itself,
// the play loop hides the whole screen 3 seconds later. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class GameStartsInLoadingScreen : public engine::Component {
public:
    engine::Ref<engine::Text> countDown;  // shows the digits
    engine::Ref<engine::SceneObject> loadingStarts;

    // Starts the countdown; returns at once.
    void StartLoadingScreen();

private:
    engine::Routine countdownRoutine();
};

}  // namespace quenzo

// PlayEvents: what the game did since a look component last looked.
//
// The play view's feel (the ring's shadow, the landing flash, the marked miss) answers the game
// without the game calling it: each such component keeps one of these and asks it every frame.
// It tells a landing (the ring that just settled becomes the top of the stack), a lost game and
// a continue, from the controller's score, game-over flag and ring in play. Main thread only.
#pragma once

#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class SceneObject;
}

class GameManager;

class PlayEvents {
public:
    struct Seen {
        engine::SceneObject* landed = nullptr;  // the ring that scored since the last look
        bool lost = false;
        bool continued = false;
    };

    Seen look(const GameManager& game);
    // The ring the stack ends in: the last one landed, or the scene's top fixed ring.
    engine::SceneObject* stackTop() const { return top_.get(); }

private:
    engine::Ref<engine::SceneObject> inPlay_;
    engine::Ref<engine::SceneObject> top_;
    int score_ = 0;
    bool over_ = false;
    bool started_ = false;
};

}  // namespace quenzo

#include "gameplay/PlayEvents.h"

#include "engine/core/SceneObject.h"
#include "gameplay/GameManager.h"

namespace quenzo {

PlayEvents::Seen PlayEvents::look(const GameManager& game) {
    Seen seen;
    if (!started_) {
        started_ = true;
        top_ = game.staticRing3;
        score_ = game.score;
        over_ = game.isGameOver;
    }
    // A landing hands the next ring out in the same step, so the ring seen in play before the
    // score rose is the one that landed.
    if (game.score > score_) {
        seen.landed = inPlay_.get();
        if (seen.landed != nullptr) {
            top_ = *seen.landed;
        }
    }
    seen.lost = game.isGameOver && !over_;
    seen.continued = !game.isGameOver && over_;
    score_ = game.score;
    over_ = game.isGameOver;
    inPlay_ = game.lastRing;
    return seen;
}

}  // namespace quenzo

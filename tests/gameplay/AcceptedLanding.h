// acceptLanding: stands in for an accepted landing of the ring in play, as its bottom trigger
// reports it (the stick grows at the first point, the next ring comes). The caller runs the frame.
#pragma once

#include "gameplay/GameManager.h"

namespace quenzo::test {

inline void acceptLanding(GameManager& game) {
    game.spawn = false;
    if (GameManager::c == 0) {
        GameManager::c = 1;
        game.SclaeStick();
    }
    game.spawnNewRing();
}

}  // namespace quenzo::test

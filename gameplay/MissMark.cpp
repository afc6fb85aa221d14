/*
 * Polls the play events for a loss or a continue, chooses the ring to mark and rewrites its
 * material colour each frame from the time since the loss.
 */
#include "gameplay/MissMark.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "gameplay/CameraKick.h"
#include "gameplay/GameManager.h"

#include <cmath>

namespace quenzo {

void MissMark::update() {
    const GameManager* game = GameManager::gameManagerInstance.get();
    if (game == nullptr) {
        return;
    }
    const PlayEvents::Seen seen = events_.look(*game);
    if (seen.lost) {
        engine::SceneObject* ring =
            game->loss.ring.empty() ? nullptr : engine().find(game->loss.ring);
        // A ring name that finds no object falls back to the last ring, just as an empty name
        // does.
        marked_ = ring != nullptr ? ring : game->lastRing.get();
        time_ = 0.0f;
        if (CameraKick* view = camera.get()) {
            view->shake();
        }
    }
    if (seen.continued) {
        // Must come before the reset, since tint() reaches the ring through marked_.
        tint(0.0f);
        marked_.reset();
    }
    if (!marked_) {
        return;
    }
    // The amount swings between 1 and 0.2; at 1.5 pulses per second it is weakest a third of a
    // second after the loss.
    time_ += engine().time().deltaTime();
    // Starts at full red and breathes.
    tint(0.6f + 0.4f * std::cos(2.0f * engine::kPi * pulsesPerSecond * time_));
}

void MissMark::tint(float amount) {
    engine::SceneObject* ring = marked_.get();
    auto* renderer = ring != nullptr ? ring->getComponent<engine::MeshRenderer>() : nullptr;
    if (renderer == nullptr) {
        return;
    }
    const engine::Color white = engine::Color::white();
    renderer->material.color = {white.r + (markColor.r - white.r) * amount,
                                white.g + (markColor.g - white.g) * amount,
                                white.b + (markColor.b - white.b) * amount, 1.0f};
}

}  // namespace quenzo

/*
 * Times how long the falling ring in play has stayed nearly still and, once that is long enough,
 * settles the round by where its centre lies. update() runs the clock and hands over to decide(),
 * which either asks for the next ring or ends the game. Both act through the shared GameManager
 * instance, which decide() dereferences unchecked because update() has just found it.
 */
#include "gameplay/RingAtRest.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"

namespace quenzo {

using engine::SceneObject;
using engine::Vec3;

void RingAtRest::update() {
    GameManager* game = GameManager::gameManagerInstance.get();
    SceneObject* ring = game != nullptr ? game->lastRing.get() : nullptr;
    // Only the ring in play, dropped and falling under its own weight, is watched.
    engine::RigidBody* body = ring != nullptr && !game->spawn && !game->isGameOver
                                  ? engine::RigidBody::of(*ring)
                                  : nullptr;
    if (body == nullptr || !body->useGravity() || body->isKinematic()) {
        watched_.reset();
        stillSeconds_ = 0.0f;
        return;
    }
    if (watched_.get() != ring) {
        watched_ = *ring;
        stillSeconds_ = 0.0f;
    }
    // A single frame over either limit restarts the clock, so the still time has to be unbroken.
    if (body->velocity().length() > restSpeed || body->angularVelocity().length() > restSpin) {
        stillSeconds_ = 0.0f;
        return;
    }
    stillSeconds_ += static_cast<float>(engine().time().deltaTime());
    if (stillSeconds_ >= restSeconds) {
        stillSeconds_ = 0.0f;
        decide(*ring);
    }
}

void RingAtRest::decide(SceneObject& ring) {
    GameManager& game = *GameManager::gameManagerInstance.get();
    const Vec3 at = ring.transform().position();
    const Vec3 axis = stick.get() != nullptr ? stick->transform().position() : Vec3::zero();
    const float dx = at.x - axis.x;
    const float dz = at.z - axis.z;
    // Comparing squares avoids a root: with holeRadius 0.5 and scale 2 the hole reaches 1.0, so an
    // offset of (0.6, 0.7), squared 0.85, has landed.
    const float hole = holeRadius * ring.transform().localScale().x;
    if (dx * dx + dz * dz < hole * hole) {
        engine::Log::info("[game] {} came to rest around the stick: landed", ring.name());
        // The sound and SclaeStick() are skipped unless c is still 0, but the next ring is spawned
        // either way.
        if (GameManager::c == 0) {
            GameManager::c = 1;
            game.PlaySound(Fall_SuccessSound);
            game.SclaeStick();
        }
        game.spawnNewRing();
        return;
    }
    game.noteLoss("rest", ring);
    game.PlaySound(Fall_FailSound);
    game.GameOver();
}

}  // namespace quenzo

/*
 * Reacts to ring parts touching this trigger. Entering only plays a sound, while staying rules out
 * a landing, starts the freeze routine and ends the game through GameManager. The part reaches the
 * routine through `coll`, not as an argument.
 */
#include "gameplay/TopStick.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"

namespace quenzo {

void TopStick::onTriggerEnter(engine::Collider& other) {
    if (other.sceneObject().tag() != "Mesh") {
        return;
    }
    if (GameManager* controller = GameManager::gameManagerInstance.get()) {
        controller->PlaySound(HitSound);
    }
}

void TopStick::onTriggerStay(engine::Collider& other) {
    if (other.sceneObject().tag() != "Mesh") {
        return;
    }
    // A ring resting on the top must never count as landed afterwards.
    for (engine::SceneObject* bottom : engine().findAllWithTag("BottomCollider")) {
        bottom->setActive(false);
    }
    coll = other;
    startRoutine(FreezeRingYPos());
    GameManager* controller = GameManager::gameManagerInstance.get();
    // Once the game is over, further calls report no second loss, though the steps above still
    // run.
    if (controller != nullptr && !controller->isGameOver) {
        const engine::SceneObject& part = other.sceneObject();
        // The loss is noted against the whole ring, the part's parent; a part without one stands
        // for itself.
        controller->noteLoss("top", part.parent() != nullptr ? *part.parent() : part);
        controller->GameOver();
    }
}

// Reads `coll` only after the wait, so it acts on the part stored last, and gives up if that part
// is gone or has no parent. The body is looked up on the parent, so the whole ring is held.
engine::Routine TopStick::FreezeRingYPos() {
    co_await engine::waitSeconds(0.025);
    engine::Collider* part = coll.get();
    if (part == nullptr) {
        co_return;
    }
    engine::SceneObject* ring = part->sceneObject().parent();
    if (ring == nullptr) {
        co_return;
    }
    if (auto* body = engine::RigidBody::of(*ring)) {
        body->setConstraints(engine::Constraint::FreezePositionY);
    }
}

}  // namespace quenzo

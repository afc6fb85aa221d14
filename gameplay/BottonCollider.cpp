/*
 * Filters trigger contacts down to one accepted landing per component and hands it to the shared
 * GameManager; nothing here sets triggered back to false.
 */
#include "gameplay/BottonCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"

namespace quenzo {

void BottonCollider::onTriggerEnter(engine::Collider& other) {
    GameManager* controller = GameManager::gameManagerInstance.get();
    // The null test must stay ahead of the last test, which dereferences controller. A refused
    // contact leaves triggered as it was, so a ring not yet counted can still land later.
    if (controller == nullptr || other.sceneObject().tag() != "TopCollider" || triggered ||
        !controller->insideColision) {
        return;
    }
    triggered = true;
    const engine::SceneObject* ring = sceneObject().parent();
    engine::Log::info("New Ring spawned from: {}", ring != nullptr ? ring->name() : "");
    if (GameManager::c == 0) {
        GameManager::c = 1;
        controller->PlaySound(Fall_SuccessSound);
        controller->SclaeStick();
    }
    controller->spawnNewRing();
}

}  // namespace quenzo

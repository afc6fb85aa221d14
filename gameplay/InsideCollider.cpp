/*
 * Turns the first touch of the stick's collider into a flag on the controller and ignores later
 * touches while triggeredInside stays set.
 */
#include "gameplay/InsideCollider.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"

namespace quenzo {

void InsideCollider::onTriggerEnter(engine::Collider& other) {
    if (other.sceneObject().tag() != "stick" || triggeredInside) {
        return;
    }
    // Set before the controller is looked up, so a touch without a controller also uses up the
    // report.
    triggeredInside = true;
    const engine::SceneObject* ring = sceneObject().parent();
    engine::Log::info("Inside collision from : {}", ring != nullptr ? ring->name() : "");
    if (GameManager* controller = GameManager::gameManagerInstance.get()) {
        controller->insideColision = true;
    }
}

}  // namespace quenzo

/*
 * Filters trigger contacts down to ring parts, recognised by tag or name, and while the game is on
 * reports the loss, plays the sound and ends the game.
 */
#include "gameplay/PlaneCollision.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "gameplay/GameManager.h"

namespace quenzo {

void PlaneCollision::onTriggerEnter(engine::Collider& other) {
    const engine::SceneObject& part = other.sceneObject();
    const bool ringPart = part.tag() == "Mesh" || part.name() == "Ring" ||
                          part.tag() == "TopCollider" || part.tag() == "BottomCollider";
    GameManager* controller = GameManager::gameManagerInstance.get();
    if (!ringPart || controller == nullptr || controller->isGameOver) {
        return;
    }
    // Only one level is climbed: a part without a parent is reported as the ring itself.
    const engine::SceneObject* ring = part.parent() != nullptr ? part.parent() : &part;
    controller->noteLoss("floor", *ring);
    controller->PlaySound(Fall_FailSound);
    controller->GameOver();
}

}  // namespace quenzo

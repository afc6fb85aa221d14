/*
 * Hands out the first copy that is not active in the scene. Nothing records a copy as taken, so a
 * caller has to activate it before asking again or may get the same one.
 */
#include "gameplay/ObjectPoolScript.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"

namespace quenzo {

void ObjectPoolScript::onStart() {
    pooledObjects.clear();
    for (int i = 0; i < pooledAmount; ++i) {
        pooledObjects.emplace_back(inactiveCopy());
    }
}

engine::SceneObject& ObjectPoolScript::inactiveCopy() {
    engine::SceneObject& copy = engine().instantiate(pooledObject);
    copy.setActive(false);
    return copy;
}

engine::SceneObject* ObjectPoolScript::GetPooledObject() {
    for (auto& entry : pooledObjects) {
        engine::SceneObject* object = entry.get();
        if (object == nullptr || object->isDestroyed()) {
            // Refills the slot in place, so this works even when willGrow is off.
            entry = inactiveCopy();
            return entry.get();
        }
        if (!object->activeInHierarchy()) {
            return object;
        }
    }
    if (!willGrow) {
        return nullptr;
    }
    // Unlike the copies made at start, this one is not switched off first.
    engine::SceneObject& copy = engine().instantiate(pooledObject);
    pooledObjects.emplace_back(copy);
    return &copy;
}

}  // namespace quenzo

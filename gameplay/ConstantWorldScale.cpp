/*
 * Cancels the parent's scale by dividing it out per axis: world 1 under a parent of 4 needs local
 * 0.25.
 */
#include "gameplay/ConstantWorldScale.h"

#include "engine/core/Transform.h"

namespace quenzo {

void ConstantWorldScale::apply() {
    engine::Transform* parent = transform().parent();
    const engine::Vec3 parentScale = parent != nullptr ? parent->lossyScale() : engine::Vec3::one();
    // A zero axis cannot be divided out, so the local scale stays as it was.
    if (parentScale.x == 0.0f || parentScale.y == 0.0f || parentScale.z == 0.0f) {
        return;
    }
    const engine::Vec3 wanted{worldScale.x / parentScale.x, worldScale.y / parentScale.y,
                              worldScale.z / parentScale.z};
    if (!(transform().localScale() == wanted)) {
        transform().setLocalScale(wanted);
    }
}

}  // namespace quenzo

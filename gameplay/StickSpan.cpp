/*
 * Centres this object half a length below the marker: with the top at y 10 and length 4, the
 * centre is at 8.
 */
#include "gameplay/StickSpan.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace quenzo {

void StickSpan::follow() {
    const engine::SceneObject* marker = top.get();
    if (marker == nullptr) {
        return;
    }
    const engine::Vec3 at = marker->transform().position();
    const engine::Vec3 wanted{at.x, at.y - length / 2.0f, at.z};
    // The transform is left untouched while the marker has not moved.
    if (!(transform().position() == wanted)) {
        transform().setPosition(wanted);
    }
}

}  // namespace quenzo

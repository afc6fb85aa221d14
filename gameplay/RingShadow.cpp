/*
 * Keeps one copy of `look` under the ring in play and fades it by the ring's distance from the
 * vertical axis through the world origin. Each update() makes the copy if it is missing, brings
 * PlayEvents up to date, then places, scales and tints the shadow and switches it on or off.
 * shown() and darkness() read the result back from the object and its material.
 */
#include "gameplay/RingShadow.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"

#include <algorithm>
#include <cmath>

namespace quenzo {

namespace {

// Just over the crest of the stack's top ring, so the two never fight for the same depth.
constexpr float kLift = 0.004f;

}  // namespace

bool RingShadow::shown() const {
    const engine::SceneObject* shadow = shadow_.get();
    return shadow != nullptr && shadow->activeSelf();
}

float RingShadow::darkness() const {
    return shown() && renderer_ != nullptr ? renderer_->material.color.a : 0.0f;
}

void RingShadow::update() {
    if (!shadow_ && look.isSet()) {
        engine::SceneObject& made = engine().instantiate(look);
        shadow_ = made;
        renderer_ = made.getComponent<engine::MeshRenderer>();
    }
    engine::SceneObject* shadow = shadow_.get();
    const GameManager* game = GameManager::gameManagerInstance.get();
    if (shadow == nullptr || renderer_ == nullptr || game == nullptr) {
        return;
    }
    // The returned events are not needed here, but the call must come before stackTop(), which it
    // moves on to a newly landed ring.
    events_.look(*game);
    const engine::SceneObject* ring = game->lastRing.get();
    const engine::SceneObject* top = events_.stackTop();
    bool show = !game->isGameOver && ring != nullptr && ring->activeInHierarchy() &&
                top != nullptr && top->activeInHierarchy();
    if (show) {
        const engine::Vec3 over = ring->transform().position();
        // With ringHalfThickness 0.1, a top ring of scale 1 centred at y 2 gives 2.104; the shadow
        // shows only while the upper ring's underside is above that.
        const float topY = top->transform().position().y +
                           ringHalfThickness * top->transform().lossyScale().y + kLift;
        const float ringBottom = over.y - ringHalfThickness * ring->transform().lossyScale().y;
        show = ringBottom > topY;
        const float offAxis = std::sqrt(over.x * over.x + over.z * over.z);
        const float scale = ring->transform().lossyScale().x;
        shadow->transform().setPosition({over.x, topY, over.z});
        shadow->transform().setLocalScale({scale, 1.0f, scale});
        // The fade is linear: at the default settings, 0.25 off the axis gives 0.55 * 0.75 =
        // 0.4125, and from 1.0 outward the clamp holds it at 0.
        renderer_->material.color.a =
            darkest * std::clamp(1.0f - offAxis / fadeDistance, 0.0f, 1.0f);
    }
    if (shadow->activeSelf() != show) {
        shadow->setActive(show);
    }
}

}  // namespace quenzo

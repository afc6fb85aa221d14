/*
 * Uses the group's alpha as the state of the fade: exactly 1 means ready to start. onStart finds
 * the watched child, update launches the fade or resets it, and each run of the routine makes one
 * step and starts the next.
 */
#include "frontend/PanelFadeInEffectController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"

namespace quenzo {

void PanelFadeInEffectController::onStart() {
    engine::CanvasGroup* group = canvasGrp.get();
    if (canvasChild || group == nullptr) {
        return;
    }
    const engine::Transform& root = group->transform();
    // Each level's child count is checked before a child is fetched; the last must exceed 2
    // because index 2 is read.
    if (root.childCount() > 0 && root.child(0).childCount() > 0 &&
        root.child(0).child(0).childCount() > 2) {
        canvasChild = root.child(0).child(0).child(2).sceneObject();
    } else {
        engine::Log::error("[frontend] PanelFadeInEffectController on {}: no watched child",
                           sceneObject().name());
    }
}

void PanelFadeInEffectController::update() {
    engine::CanvasGroup* group = canvasGrp.get();
    const engine::SceneObject* child = canvasChild.get();
    if (group == nullptr || child == nullptr) {
        return;
    }
    if (child->activeSelf() && group->alpha == 1.0f) {
        // Leaving exactly 1 also keeps the next frame's check from starting a second chain of
        // steps.
        group->alpha = 0.0f;
        startRoutine(WatchPanelFadein());
    }
    if (!child->activeSelf() && group->alpha != 1.0f) {
        group->alpha = 1.0f;
    }
}

engine::Routine PanelFadeInEffectController::WatchPanelFadein() {
    co_await engine::waitSeconds(0.01);
    engine::CanvasGroup* group = canvasGrp.get();
    // The group is fetched again after the wait, as it may have gone meanwhile; the chain then
    // ends.
    if (group == nullptr) {
        co_return;
    }
    const float alpha = group->alpha;
    if (static_cast<double>(alpha) <= 0.3) {
        group->alpha = alpha + 0.01f;
    } else if (static_cast<double>(alpha) <= 0.99) {
        group->alpha = alpha + 0.03f;
    } else {
        co_return;
    }
    startRoutine(WatchPanelFadein());
}

}  // namespace quenzo

/*
 * Counts time from each activation and maps it to the group's opacity and the target's scale.
 * Enabling resets the clock and applies the starting look; each update then applies the next one
 * until the time is up.
 */
#include "frontend/PanelEntrance.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace quenzo {

float PanelEntrance::progress() const {
    // The cap holds a last frame that overshoots at exactly 1.
    return seconds > 0.0f ? std::min(1.0f, elapsed_ / seconds) : 1.0f;
}

void PanelEntrance::onEnable() {
    group_ = getComponent<engine::CanvasGroup>();
    elapsed_ = 0.0f;
    show(0.0f);
}

void PanelEntrance::update() {
    if (elapsed_ >= seconds) {
        return;
    }
    elapsed_ += engine().time().unscaledDeltaTime();
    show(progress());
}

void PanelEntrance::show(float t) {
    // Gentle at both ends: the first frames still show the scene the panel comes over.
    const float eased = t * t * (3.0f - 2.0f * t);
    if (group_ != nullptr) {
        group_->alpha = eased;
    }
    if (engine::SceneObject* target = grown.get()) {
        // Halfway through, eased is 0.5 and a startScale of 0.85 gives 0.925.
        const float scale = startScale + (1.0f - startScale) * eased;
        target->transform().setLocalScale({scale, scale, 1.0f});
    }
}

}  // namespace quenzo

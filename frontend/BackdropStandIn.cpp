/*
 * Looks at the backdrop on enabling and at every update, and switches the image beside it on or
 * off to match.
 */
#include "frontend/BackdropStandIn.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"

namespace quenzo {

void BackdropStandIn::onEnable() {
    follow();
}

void BackdropStandIn::update() {
    follow();
}

void BackdropStandIn::follow() {
    auto* image = getComponent<engine::Image>();
    if (image == nullptr) {
        return;
    }
    const engine::SceneObject* shared = backdrop.get();
    // A missing backdrop counts as off, so the shade is drawn.
    const bool needed = shared == nullptr || !shared->activeSelf();
    if (image->enabled() != needed) {
        image->setEnabled(needed);
    }
}

}  // namespace quenzo

#include "engine/ui/Button.h"

#include "engine/core/Guarded.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Graphic.h"

namespace quenzo::engine {

void Button::onCreate() {
    if (!targetGraphic) {
        targetGraphic = getComponent<Graphic>();
    }
    applyTint();
}

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    // An action may rebind the button; run the list as it stood when the click came.
    std::vector<Action> actions = actions_;
    for (Action& action : actions) {
        // Clicks come in the event phase, outside the update loop's guard.
        guarded("click action", action);
    }
    return true;
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    pressed_ = true;
    applyTint();
    return true;
}

bool Button::release(Release where) {
    const bool wasPressed = pressed_;
    pressed_ = false;
    applyTint();
    return wasPressed && where == Release::OverButton && click();
}

void Button::update() {
    // Scenes switch `interactable` directly; the tint follows on the next frame.
    applyTint();
}

void Button::onDisable() {
    pressed_ = false;
    applyTint();
}

void Button::applyTint() {
    if (Graphic* graphic = targetGraphic.get()) {
        graphic->setStateTint(!interactable ? disabledColor
                              : pressed_    ? pressedColor
                                            : normalColor);
    }
}

}  // namespace quenzo::engine

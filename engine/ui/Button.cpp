#include "engine/ui/Button.h"

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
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
    // The click is also the frame's press; the held state stays what the pointer says.
    Input& input = engine().input();
    const bool held = input.pointerHeld();
    input.pressPointer(input.pointerPosition());
    if (!held) {
        input.releasePointer();
    }
    Canvas::markPointerHandled(engine());
    // An action may rebind the button; run the list as it stood when the click came.
    std::vector<Action> actions = actions_;
    for (Action& action : actions) {
        action();
    }
    return true;
}

bool Button::press() {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    pressed_ = true;
    applyTint();
    return click();
}

void Button::update() {
    if (pressed_ && !engine().input().pointerHeld()) {
        pressed_ = false;
    }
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

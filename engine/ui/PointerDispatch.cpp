/*
 * Turns the frame's pointer into press and release calls on buttons. click() checks that a tap
 * would reach the button and stores it in directed_; the next dispatch() serves that first and
 * ignores the real pointer for that call. Otherwise pressed_ remembers the button from its press
 * until its release.
 */
#include "engine/ui/PointerDispatch.h"

#include "engine/core/World.h"
#include "engine/ui/Button.h"

namespace quenzo::engine {

void PointerDispatch::dispatch(World& world, const Pointer& pointer) {
    if (Button* target = directed_.get()) {
        // Cleared before press() and release() run, so a click() queued from inside them would
        // survive for the next dispatch.
        directed_ = {};
        if (Button* held = pressed_.get(); held != nullptr && held != target) {
            held->release(Button::Release::Outside);
        }
        pressed_ = {};
        if (target->press()) {
            target->release(Button::Release::OverButton);
        }
        return;
    }
    if (pointer.pressed) {
        if (Button* earlier = pressed_.get()) {
            earlier->release(Button::Release::Outside);
        }
        pressed_ = {};
        Button* button = canvases_.buttonAt(world, pointer.position);
        if (button != nullptr && button->press()) {
            pressed_ = Ref<Button>(button);
        }
    }
    // Not an else of the press above: a tap with `pressed` set and `held` clear goes through both
    // blocks in one call.
    if (!pointer.held) {
        if (Button* button = pressed_.get()) {
            pressed_ = {};
            const bool over = canvases_.buttonAt(world, pointer.position) == button;
            button->release(over ? Button::Release::OverButton : Button::Release::Outside);
        }
    }
}

PointerDispatch::Click PointerDispatch::click(World& world, Button& button) {
    if (!button.interactable || !button.isActiveAndEnabled()) {
        return {Click::Outcome::NotInteractable};
    }
    const std::optional<Vec2> centre = canvases_.centreOf(world, button.sceneObject());
    if (!centre) {
        return {Click::Outcome::OffScreen};
    }
    if (canvases_.buttonAt(world, *centre) != &button) {
        return {Click::Outcome::Covered, canvases_.topmostAt(world, *centre)};
    }
    directed_ = Ref<Button>(&button);
    return {Click::Outcome::Queued};
}

}  // namespace quenzo::engine

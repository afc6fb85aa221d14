// Button: a UI control that runs its click actions when clicked.
//
// Scenes bind actions with addClickAction; click() runs them in order. The engine's pointer phase
// (PointerDispatch) presses a button when the pointer goes down on it and clicks it when the
// pointer comes up over it again; the script's `click NAME` does both in one frame. While pressed
// the target graphic (by default the Graphic on the button's own object) is tinted with
// pressedColor; a button that is not interactable shows disabledColor. The button never touches
// the input: the play loop sees presses on buttons as it sees any other. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

#include <functional>
#include <vector>

namespace quenzo::engine {

class Graphic;

class Button : public Component {
public:
    using Action = std::function<void()>;

    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Color normalColor = Color::white();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

    void addClickAction(Action action) { actions_.push_back(std::move(action)); }
    void removeAllClickActions() { actions_.clear(); }
    std::size_t clickActionCount() const { return actions_.size(); }

    enum class Release { OverButton, Outside };

    // Runs the actions when the button is interactable, enabled and active; false otherwise. An
    // action that throws is logged and the others still run.
    bool click();
    // The pointer went down on it: the pressed look until release. False (and not pressed) when
    // it is not interactable, enabled and active.
    bool press();
    // The pointer came up: over the button a pressed button clicks; elsewhere nothing happens.
    // True when it clicked.
    bool release(Release where);
    bool isPressed() const { return pressed_; }

protected:
    void onCreate() override;
    void update() override;
    void onDisable() override;

private:
    void applyTint();

    std::vector<Action> actions_;
    bool pressed_ = false;
};

}  // namespace quenzo::engine

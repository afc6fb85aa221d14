// Button: a UI control that runs its click actions when pressed.
//
// Scenes bind actions with addClickAction; click() runs them in order. Clicks come from the
// Canvas's pointer hit test (on the press), or straight from click() (the script's `click NAME`).
// A click also counts as the frame's pointer press, as a tap on the play area would. While the
// pointer that pressed it is held, the target graphic (by default the Graphic on the button's
// own object) is tinted with pressedColor; a button that is not interactable shows
// disabledColor. Main thread only.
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

    // Runs the actions when the button is interactable, enabled and active; false otherwise.
    bool click();
    // The pointer went down on it: the pressed look until release, then the click.
    bool press();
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

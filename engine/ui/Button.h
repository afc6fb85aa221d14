// Button: a UI control that runs its click actions when pressed.
//
// Scenes bind actions with addClickAction; click() runs them in order (the window's hit test, or
// the script's `click NAME`). A click also counts as the frame's pointer press. Main thread only.
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <vector>

namespace quenzo::engine {

class Button : public Component {
public:
    using Action = std::function<void()>;

    bool interactable = true;

    void addClickAction(Action action) { actions_.push_back(std::move(action)); }
    void removeAllClickActions() { actions_.clear(); }
    std::size_t clickActionCount() const { return actions_.size(); }

    // Runs the actions when the button is interactable, enabled and active; false otherwise.
    bool click();

private:
    std::vector<Action> actions_;
};

}  // namespace quenzo::engine

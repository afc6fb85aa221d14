#include "engine/ui/Button.h"

namespace quenzo::engine {

bool Button::click() {
    if (!interactable || !isActiveAndEnabled()) {
        return false;
    }
    // An action may rebind the button; run the list as it stood when the click came.
    std::vector<Action> actions = actions_;
    for (Action& action : actions) {
        action();
    }
    return true;
}

}  // namespace quenzo::engine

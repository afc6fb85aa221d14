/*
 * Looks up keys by name and holds the parts of Input that start a frame, hide its presses or begin
 * a pointer press.
 */
#include "engine/input/Input.h"

#include <array>
#include <utility>

namespace quenzo::engine {

std::optional<Key> keyFromName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Key>, 14> names{{
        {"0", Key::Digit0},
        {"1", Key::Digit1},
        {"2", Key::Digit2},
        {"3", Key::Digit3},
        {"4", Key::Digit4},
        {"5", Key::Digit5},
        {"6", Key::Digit6},
        {"7", Key::Digit7},
        {"8", Key::Digit8},
        {"9", Key::Digit9},
        {"space", Key::Space},
        {"back", Key::Back},
        {"escape", Key::Back},
        {"home", Key::Home},
    }};
    for (const auto& [keyName, key] : names) {
        // The match is exact, so "Space" with a capital finds nothing.
        if (keyName == name) {
            return key;
        }
    }
    return std::nullopt;
}

Input::Input() {
    constexpr std::size_t kAppEventsPerFrame = 16;
    appEvents_.reserve(kAppEventsPerFrame);
}

// The held state and the position carry over, since a press may last many frames.
void Input::beginFrame() {
    appEvents_.clear();
    pointerPressed_ = false;
    keysPressed_.reset();
    keysReleased_.reset();
}

// Application notices stay, so focus and pause changes still reach the Engine.
void Input::withholdFromGame() {
    pointerPressed_ = false;
    keysPressed_.reset();
    keysReleased_.reset();
}

void Input::pressPointer(Vec2 position) {
    pointerPressed_ = true;
    pointerHeld_ = true;
    pointerPosition_ = position;
}

}  // namespace quenzo::engine

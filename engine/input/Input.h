// Input: what the player did this frame.
//
// The window backend or the headless script feeds events during the frame's event phase; game
// code reads the frame's state afterwards. The pointer is the mouse, the first touch, or Space in
// a window; the back key is Escape (Android's back). Positions are fractions of the screen, (0, 0)
// top-left and (1, 1) bottom-right. Main thread only.
#pragma once

#include "engine/core/Math.h"

#include <bitset>
#include <optional>
#include <string_view>

namespace quenzo::engine {

enum class Key {
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Space,
    Back,
    Home,
    Count
};

// "0".."9", "space", "back", "escape", "home"; nothing for other names.
std::optional<Key> keyFromName(std::string_view name);

class Input {
public:
    // Game side: this frame's state.
    bool pointerPressed() const { return pointerPressed_; }
    bool pointerHeld() const { return pointerHeld_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool backReleased() const { return keysReleased_[static_cast<int>(Key::Back)]; }
    bool keyPressed(Key key) const { return keysPressed_[static_cast<int>(key)]; }
    bool keyReleased(Key key) const { return keysReleased_[static_cast<int>(key)]; }

    // Backend side.
    void beginFrame();
    void pressPointer(Vec2 position);
    void movePointer(Vec2 position) { pointerPosition_ = position; }
    void releasePointer() { pointerHeld_ = false; }
    void pressKey(Key key) { keysPressed_[static_cast<int>(key)] = true; }
    void releaseKey(Key key) { keysReleased_[static_cast<int>(key)] = true; }
    // Something was pressed or released this frame.
    bool anyPressOrKey() const {
        return pointerPressed_ || keysPressed_.any() || keysReleased_.any();
    }
    // The frame's presses and keys went to a layer over the game (an ad): the game sees none.
    void withholdFromGame();

private:
    static constexpr int kKeyCount = static_cast<int>(Key::Count);

    bool pointerPressed_ = false;
    bool pointerHeld_ = false;
    Vec2 pointerPosition_{0.5f, 0.5f};
    std::bitset<kKeyCount> keysPressed_;
    std::bitset<kKeyCount> keysReleased_;
};

}  // namespace quenzo::engine

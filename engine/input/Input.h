// Input: what the player did this frame.
//
// The window backend or the headless script feeds events during the frame's event phase; game
// code reads the frame's state afterwards. Focus, pause and leaving with the Home key come as
// application notices, in the order they happened; the Engine hands them on right after the
// event phase, so whatever sits in the event phase (a recorder) sees all of them. The pointer is
// the mouse, the first touch, or Space in a window; the back key is Escape (Android's back).
// Positions are fractions of the screen, (0, 0) top-left and (1, 1) bottom-right. Main thread only.
#pragma once

#include "engine/core/Math.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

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

// What the application heard from its host: the Engine passes focus and pause to every
// component and the Home key to its handler.
enum class AppEvent : uint8_t { FocusLost, FocusGained, Paused, Resumed, HomeKey };

class Input {
public:
    Input();

    // Game side: this frame's state.
    bool pointerPressed() const { return pointerPressed_; }
    bool pointerHeld() const { return pointerHeld_; }
    Vec2 pointerPosition() const { return pointerPosition_; }
    bool backReleased() const { return keysReleased_[static_cast<int>(Key::Back)]; }
    bool keyPressed(Key key) const { return keysPressed_[static_cast<int>(key)]; }
    bool keyReleased(Key key) const { return keysReleased_[static_cast<int>(key)]; }
    // This frame's application notices, in the order they came.
    const std::vector<AppEvent>& appEvents() const { return appEvents_; }

    // Backend side.
    void beginFrame();
    void pressPointer(Vec2 position);
    void movePointer(Vec2 position) { pointerPosition_ = position; }
    void releasePointer() { pointerHeld_ = false; }
    void pressKey(Key key) { keysPressed_[static_cast<int>(key)] = true; }
    void releaseKey(Key key) { keysReleased_[static_cast<int>(key)] = true; }
    void sendAppEvent(AppEvent event) { appEvents_.push_back(event); }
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
    // Cleared each frame; the room reserved up front keeps a frame from allocating.
    std::vector<AppEvent> appEvents_;
};

}  // namespace quenzo::engine

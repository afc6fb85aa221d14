// ToastOverlay: draws the host's short messages ("toasts") over the game in a window.
//
// A canvas of its own, above every scene canvas and kept across scene loads, with one rounded
// message near the bottom of the screen. show() replaces the message on screen and hides it
// after the Android toast lengths: 2 s for a short toast, 3.5 s for a long one. Main thread only.
#pragma once

#include "engine/core/Component.h"

#include <string>

namespace quenzo::engine {
class Engine;
class Text;
}  // namespace quenzo::engine

namespace quenzo {

class ToastOverlay : public engine::Component {
public:
    // Builds the overlay's objects; they stay for the whole run.
    static ToastOverlay& create(engine::Engine& engine);

    // `length` 0 is a short toast, 1 a long one.
    void show(const std::string& text, int length);

private:
    engine::Routine hideAfter(double seconds);

    engine::SceneObject* panel_ = nullptr;
    engine::Text* label_ = nullptr;
    engine::RoutineHandle hiding_;
};

}  // namespace quenzo

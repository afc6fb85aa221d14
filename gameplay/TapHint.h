// TapHint: the line that tells a new player what to do, on screen until the first drop.
//
// On the hint's label. It shows through the countdown and, once taps count, breathes so the eye
// goes to it, until the player drops the first ring or the game is over. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

class TapHint : public engine::Component {
public:
    engine::Ref<engine::SceneObject> countdown;  // the countdown screen: taps wait while it is up
    float pulsesPerSecond = 1.0f;

protected:
    void onStart() override;
    void update() override;

private:
    engine::Text* label_ = nullptr;
    float baseAlpha_ = 1.0f;
    float time_ = 0.0f;
    bool done_ = false;
};

}  // namespace quenzo

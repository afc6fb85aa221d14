// Animator: plays named states, short tweens of its object's scale and alpha.
//
// A state runs from one scale and alpha to another over its duration (eased out); the alpha goes
// to the CanvasGroup on the same object, when there is one. Scenes add the states; game code
// plays them by name. A disabled animator neither plays nor advances: its object keeps the look
// it had. On enable it plays defaultState when one is set. States run on game time unless
// useUnscaledTime is set (panels shown while the game is paused). Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzo::engine {

struct AnimatorState {
    float duration = 0.25f;
    Vec3 fromScale = Vec3::one();
    Vec3 toScale = Vec3::one();
    float fromAlpha = 1.0f;
    float toAlpha = 1.0f;
};

class Animator : public Component {
public:
    std::string defaultState;
    bool useUnscaledTime = false;

    void addState(std::string name, AnimatorState state);
    bool hasState(std::string_view name) const;
    // Starts the state from its beginning; false when disabled or no state has the name.
    bool play(std::string_view name);
    const std::string& currentState() const { return current_; }
    bool isPlaying() const { return playing_; }

protected:
    void onEnable() override;
    void update() override;

private:
    void apply(const AnimatorState& state, float progress);
    const AnimatorState* find(std::string_view name) const;

    std::vector<std::pair<std::string, AnimatorState>> states_;
    std::string current_;
    float elapsed_ = 0.0f;
    bool playing_ = false;
};

}  // namespace quenzo::engine

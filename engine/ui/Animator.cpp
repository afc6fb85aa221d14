/*
 * Moves an object from a state's starting look to its final one. play selects the state and
 * applies its first frame at once; update then adds the frame's time, applies the new look and
 * stops when progress reaches 1.
 */
#include "engine/ui/Animator.h"

#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"

#include <algorithm>

namespace quenzo::engine {

void Animator::addState(std::string name, AnimatorState state) {
    states_.emplace_back(std::move(name), state);
}

bool Animator::hasState(std::string_view name) const {
    return find(name) != nullptr;
}

bool Animator::play(std::string_view name) {
    const AnimatorState* state = find(name);
    if (state == nullptr || !isActiveAndEnabled()) {
        return false;
    }
    current_ = std::string(name);
    elapsed_ = 0.0f;
    playing_ = true;
    apply(*state, 0.0f);
    return true;
}

void Animator::onEnable() {
    if (!defaultState.empty()) {
        play(defaultState);
    }
}

void Animator::update() {
    if (!playing_) {
        return;
    }
    const AnimatorState* state = find(current_);
    if (state == nullptr) {
        playing_ = false;
        return;
    }
    const Time& time = engine().time();
    elapsed_ += useUnscaledTime ? time.unscaledDeltaTime() : time.deltaTime();
    // A duration of zero or less finishes on the first update and avoids the division; 0.3 seconds
    // into a 0.25 second state is held at 1.
    const float progress =
        state->duration > 0.0f ? std::min(1.0f, elapsed_ / state->duration) : 1.0f;
    apply(*state, progress);
    playing_ = progress < 1.0f;
}

void Animator::apply(const AnimatorState& state, float progress) {
    // Fast at first, slowing to the end: progress 0.5 gives 0.75, and 1 gives exactly 1.
    const float eased = progress * (2.0f - progress);
    transform().setLocalScale(Vec3::lerp(state.fromScale, state.toScale, eased));
    if (auto* group = getComponent<CanvasGroup>()) {
        group->alpha = state.fromAlpha + (state.toAlpha - state.fromAlpha) * eased;
    }
}

// The first match wins, so a second state added under the same name is never reached.
const AnimatorState* Animator::find(std::string_view name) const {
    for (const auto& [stateName, state] : states_) {
        if (stateName == name) {
            return &state;
        }
    }
    return nullptr;
}

}  // namespace quenzo::engine

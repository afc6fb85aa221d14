/*
 * Holds a label at its starting alpha during the countdown, pulses it afterwards, and disables it
 * for good once a drop or a lost game is seen. Without a Text found in onStart(), update() does
 * nothing.
 */
#include "gameplay/TapHint.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"

#include <cmath>

namespace quenzo {

void TapHint::onStart() {
    label_ = getComponent<engine::Text>();
    if (label_ != nullptr) {
        baseAlpha_ = label_->color.a;
    }
}

void TapHint::update() {
    const GameManager* game = GameManager::gameManagerInstance.get();
    if (label_ == nullptr || game == nullptr || done_) {
        return;
    }
    const engine::SceneObject* screen = countdown.get();
    const bool tapsCount = screen == nullptr || !screen->activeSelf();
    // A false `spawn` means a drop only once taps count; during the countdown it does not end the
    // hint.
    if (game->isGameOver || (tapsCount && !game->spawn)) {
        done_ = true;
        label_->setEnabled(false);
        return;
    }
    float alpha = baseAlpha_;
    if (tapsCount) {
        time_ += engine().time().deltaTime();
        // The factor swings between 1.0 and 0.4. As time_ stands still during the countdown, the
        // pulse starts near full alpha, without a visible jump.
        alpha *= 0.7f + 0.3f * std::cos(2.0f * engine::kPi * pulsesPerSecond * time_);
    }
    if (label_->color.a != alpha) {
        label_->color.a = alpha;
    }
}

}  // namespace quenzo

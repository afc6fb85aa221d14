/*
 * Compares the label's text with the last one seen at each update; a difference restarts the clock
 * that eases the scale back to 1.
 */
#include "frontend/ScorePop.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"

namespace quenzo {

void ScorePop::onStart() {
    label_ = getComponent<engine::Text>();
    if (label_ != nullptr) {
        shown_ = label_->text();
    }
    // Starts with the clock run out, so the first text causes no pop.
    elapsed_ = seconds;
}

void ScorePop::update() {
    if (label_ == nullptr) {
        return;
    }
    if (label_->text() != shown_) {
        shown_ = label_->text();
        elapsed_ = 0.0f;
    }
    if (elapsed_ >= seconds) {
        return;
    }
    elapsed_ += engine().time().deltaTime();
    const float t = elapsed_ >= seconds ? 1.0f : elapsed_ / seconds;
    // With peakScale 1.3 and t = 0.5 this gives 1.3 - 0.3 * 0.75 = 1.075.
    const float scale = peakScale + (1.0f - peakScale) * (1.0f - (1.0f - t) * (1.0f - t));
    transform().setLocalScale({scale, scale, 1.0f});
}

}  // namespace quenzo

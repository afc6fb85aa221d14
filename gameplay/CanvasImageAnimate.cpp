/*
 * Alternates a rest with a fade: update() counts the rest, then hands each frame to FadeStep(),
 * which restarts the rest when the fade ends. The next target is picked at start and after each
 * fade, so it is ready before it is needed.
 */
#include "gameplay/CanvasImageAnimate.h"

#include "engine/runtime/Engine.h"

#include <algorithm>

namespace quenzo {

using namespace engine;

void CanvasImageAnimate::onStart() {
    PickTargetColor();
}

void CanvasImageAnimate::update() {
    const float dt = engine().time().deltaTime();
    if (triggerColorChange) {
        FadeStep(dt);
        return;
    }
    count += dt;
    if (count >= timer) {
        triggerColorChange = true;
        timeLeft = kFadeSeconds;
    }
}

void CanvasImageAnimate::FadeStep(float dt) {
    Image* image = BgImage.get();
    if (timeLeft <= dt) {
        // The fade ends in this frame.
        if (image != nullptr) {
            image->color = targetColor;
            if (!gradients.empty()) {
                // The upper bound is exclusive, so the last of several pictures is never chosen.
                const int j =
                    engine().presentationRandom().range(0, static_cast<int>(gradients.size()) - 1);
                image->setTexture(gradients[static_cast<std::size_t>(j)]);
            }
        }
        PickTargetColor();
        triggerColorChange = false;
        count = 0.0f;
        return;
    }
    // The same fraction of the remaining way each frame is a straight line in kFadeSeconds.
    if (image != nullptr) {
        // With 0.5 s frames, 2 s left gives t = 0.25; the next frame gives 0.5 / 1.5, a third of
        // the remaining three quarters, again a quarter of the whole.
        const float t = std::clamp(dt / timeLeft, 0.0f, 1.0f);
        image->color = Color::lerp(image->color, targetColor, t);
    }
    timeLeft -= dt;
}

void CanvasImageAnimate::PickTargetColor() {
    if (colors.empty()) {
        return;
    }
    const int i = engine().presentationRandom().range(0, static_cast<int>(colors.size()) - 1);
    targetColor = colors[static_cast<std::size_t>(i)];
}

}  // namespace quenzo

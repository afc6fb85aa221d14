/*
 * Polls the play events each frame, starts a flash on a newly landed ring and fades it with the
 * countdown in left_. start() fixes the ring, its scale and the wave's place; show() turns a
 * strength between 1 and 0 into the ring's tint and the wave's size and alpha.
 */
#include "gameplay/LandingFlash.h"

#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "gameplay/CameraKick.h"
#include "gameplay/GameManager.h"

#include <algorithm>

namespace quenzo {

namespace {

constexpr float kLift = 0.006f;

engine::MeshRenderer* rendererOf(const engine::Ref<engine::SceneObject>& object) {
    engine::SceneObject* target = object.get();
    return target != nullptr ? target->getComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

float LandingFlash::strength() const {
    // A duration of zero or less gives 0 instead of a division by it.
    return seconds > 0.0f ? std::clamp(left_ / seconds, 0.0f, 1.0f) : 0.0f;
}

void LandingFlash::update() {
    if (!wave_ && look.isSet()) {
        engine::SceneObject& made = engine().instantiate(look);
        made.setActive(false);
        wave_ = made;
        waveRenderer_ = made.getComponent<engine::MeshRenderer>();
    }
    if (const GameManager* game = GameManager::gameManagerInstance.get()) {
        if (engine::SceneObject* landed = events_.look(*game).landed) {
            start(*landed);
        }
    }
    // After the flash the ring's colour is left alone, so the tint MissMark writes to the same
    // kind of material is not overwritten.
    if (left_ <= 0.0f) {
        return;
    }
    // Clamping to exactly 0 gives one last show(0), which turns the ring white and hides the wave.
    left_ = std::max(0.0f, left_ - engine().time().deltaTime());
    show(strength());
}

void LandingFlash::start(engine::SceneObject& ring) {
    if (left_ > 0.0f) {
        show(0.0f);  // the last flash's ring goes back to white first
    }
    flashed_ = ring;
    left_ = seconds;
    ringScale_ = ring.transform().lossyScale().x;
    if (engine::SceneObject* wave = wave_.get()) {
        const engine::Vec3 at = ring.transform().position();
        wave->transform().setPosition(
            {at.x, at.y + ringHalfThickness * ring.transform().lossyScale().y + kLift, at.z});
        wave->setActive(true);
    }
    if (CameraKick* view = camera.get()) {
        view->kick();
    }
    show(1.0f);
}

void LandingFlash::show(float strength) {
    if (engine::MeshRenderer* ring = rendererOf(flashed_)) {
        // With flashBrightness 1.7, strength 1 gives a tint of 1.7, 0.5 gives 1 + 0.7 * 0.25 =
        // 1.175, and 0 gives 1, plain white.
        const float tint = 1.0f + (flashBrightness - 1.0f) * strength * strength;
        ring->material.color = {tint, tint, tint, 1.0f};
    }
    engine::SceneObject* wave = wave_.get();
    if (wave == nullptr || waveRenderer_ == nullptr) {
        return;
    }
    if (strength <= 0.0f) {
        wave->setActive(false);
        return;
    }
    // The wave spreads fast at first and then slows: with waveGrowth 1.8, strength 0.5 already
    // gives 1 + 0.8 * 0.75 = 1.6 times the ring's scale.
    const float grown = ringScale_ * (1.0f + (waveGrowth - 1.0f) * (1.0f - strength * strength));
    wave->transform().setLocalScale({grown, 1.0f, grown});
    engine::Color color = waveColor;
    color.a *= strength;
    waveRenderer_->material.color = color;
}

}  // namespace quenzo

/*
 * Keeps two countdowns, restarted by kick() and shake(), and has update() turn what is left of
 * them into a rotation offset. The offset is applied to the rotation saved at start, so it does
 * not build up over frames. Other turns of this transform are overwritten while an effect runs.
 */
#include "gameplay/CameraKick.h"

#include "engine/runtime/Engine.h"

#include <algorithm>
#include <cmath>

namespace quenzo {

namespace {

// The wobble's two rates (per second), apart so it never settles into a plain swing.
constexpr float kPitchRate = 31.0f;
constexpr float kRollRate = 23.0f;

}  // namespace

void CameraKick::onStart() {
    base_ = transform().localRotation();
}

void CameraKick::kick() {
    kickLeft_ = kickSeconds;
}

void CameraKick::shake() {
    shakeLeft_ = shakeSeconds;
    shakeTime_ = 0.0f;
}

void CameraKick::update() {
    // The frame in which the last countdown reaches 0 still runs on and writes base_ without an
    // offset; later frames stop here.
    if (kickLeft_ <= 0.0f && shakeLeft_ <= 0.0f) {
        return;
    }
    const float dt = engine().time().deltaTime();
    kickLeft_ = std::max(0.0f, kickLeft_ - dt);
    shakeLeft_ = std::max(0.0f, shakeLeft_ - dt);
    shakeTime_ += dt;

    // Down at once, back smoothly.
    const float kickLeft = kickSeconds > 0.0f ? kickLeft_ / kickSeconds : 0.0f;
    // Squaring eases the return: with half the time left, a quarter of kickDegrees remains.
    const float pitch = -kickDegrees * kickLeft * kickLeft;
    const float fade = shakeSeconds > 0.0f ? shakeLeft_ / shakeSeconds : 0.0f;
    const float wobble = shakeDegrees * fade * fade;
    const engine::Vec3 turn{pitch + wobble * std::sin(kPitchRate * shakeTime_), 0.0f,
                            wobble * std::sin(kRollRate * shakeTime_)};
    transform().setLocalRotation(base_ * engine::Quat::fromEulerDegrees(turn));
}

}  // namespace quenzo

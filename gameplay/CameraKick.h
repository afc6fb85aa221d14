// CameraKick: small turns of the camera that make a landing and a miss felt.
//
// On the camera's object. A kick nods the view down and eases it back (a ring settling with
// weight); a shake wobbles it and dies away (a miss). Only the camera's rotation moves, about
// the rotation it started with: its height stays the game's, which lifts it as the stack grows.
// Both run on game time, so a paused game holds them, and draw nothing from the game's random
// source. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quenzo {

class CameraKick : public engine::Component {
public:
    float kickDegrees = 0.8f;
    float kickSeconds = 0.25f;
    float shakeDegrees = 1.2f;
    float shakeSeconds = 0.45f;

    void kick();
    void shake();

protected:
    void onStart() override;
    void update() override;

private:
    engine::Quat base_;
    float kickLeft_ = 0.0f;
    float shakeLeft_ = 0.0f;
    float shakeTime_ = 0.0f;
};

}  // namespace quenzo

// PlaneCollision: the floor trigger. The first ring part to reach it while the game is on plays
// the fail sound and ends the game. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace quenzo {

class PlaneCollision : public engine::Component {
public:
    engine::AudioClipPtr Fall_FailSound;

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace quenzo

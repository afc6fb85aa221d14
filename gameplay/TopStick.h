// TopStick: the trigger on top of the stick. A ring part ("Mesh") that hits it plays the hit
// sound; one that stays on it switches off every ring's bottom trigger, is held at its height and
// ends the game. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class Collider;
}

class TopStick : public engine::Component {
public:
    engine::AudioClipPtr HitSound;
    // The ring part last reported resting on the top.
    engine::Ref<engine::Collider> coll;

protected:
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    engine::Routine FreezeRingYPos();
};

}  // namespace quenzo

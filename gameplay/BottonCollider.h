// BottonCollider: the trigger under a ring; accepts a landing when it meets the top of the ring
// below ("TopCollider") after the ring went around the stick. The first accepted landing since
// the last spawn plays the success sound and grows the stick; every accepted one asks the
// controller for the next ring. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace quenzo {

class BottonCollider : public engine::Component {
public:
    // This ring has already reported a landing.
    bool triggered = false;
    engine::AudioClipPtr Fall_SuccessSound;

protected:
    void onTriggerEnter(engine::Collider& other) override;
};

}  // namespace quenzo

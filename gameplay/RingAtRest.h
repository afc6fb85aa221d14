// RingAtRest: gives a dropped ring that comes to rest an outcome when no trigger gave it one.
//
// The contact rules see a landing, the top of the stick and the floor; a ring dropped far off
// the stick can still come to rest on the stack's rim or against it, touching none of them, and
// the game would wait for it for good. So where the ring in play rests decides: with the stick
// through its hole it has landed (as its bottom trigger would have reported); anywhere else it
// is lost, as on the floor. A ring counts as at rest when it has barely moved for `restSeconds`
// of game time. Sits beside the GameManager; main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class SceneObject;
}

class RingAtRest : public engine::Component {
public:
    // Scene-set: the stick, and the inner radius of a ring's hole at scale 1.
    engine::Ref<engine::SceneObject> stick;
    float holeRadius = 0.0f;
    engine::AudioClipPtr Fall_SuccessSound;
    engine::AudioClipPtr Fall_FailSound;
    // Slower than this (metres and radians per second) for this long is at rest.
    float restSpeed = 0.05f;
    float restSpin = 0.1f;
    float restSeconds = 0.5f;

protected:
    void update() override;

private:
    void decide(engine::SceneObject& ring);

    engine::Ref<engine::SceneObject> watched_;
    float stillSeconds_ = 0.0f;
};

}  // namespace quenzo

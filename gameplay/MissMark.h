// MissMark: a lost game is seen: the camera shakes and the ring that ended it glows red.
//
// Beside the controller. At the frame the game is lost (the results are easing in, the game's
// own steps of game over and ad run as ever) the view shakes through `camera` and the ring the
// contact rules named (the ring in play when they named none) pulses between its colours and
// `markColor`, until a continue puts the game back on, which gives the ring its own colours
// again. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "gameplay/PlayEvents.h"

namespace quenzo {

namespace engine {
class SceneObject;
}

class CameraKick;

class MissMark : public engine::Component {
public:
    engine::Ref<CameraKick> camera;
    engine::Color markColor{1.0f, 0.25f, 0.25f, 1.0f};
    float pulsesPerSecond = 1.5f;

    // The marked ring, while the game is lost.
    engine::SceneObject* marked() const { return marked_.get(); }

protected:
    void update() override;

private:
    void tint(float amount);

    PlayEvents events_;
    engine::Ref<engine::SceneObject> marked_;
    float time_ = 0.0f;
};

}  // namespace quenzo

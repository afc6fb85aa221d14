// MovePendulum: swings its own object to and fro about its z axis like a pendulum.
//
// Fields are scene-set; the extremes are fixed at start from the object's rotation then.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quenzo {

class MovePendulum : public engine::Component {
public:
    float speed = 2.0f;         // angular frequency of the swing, radians per second
    float angle = 20.0f;        // amplitude in degrees, to either side
    float startTime = 0.0f;     // seconds since the swing began
    engine::Quat qStart, qEnd;  // the two extreme rotations

protected:
    void onStart() override;
    void update() override;
};

}  // namespace quenzo

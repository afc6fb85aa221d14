// Camera: the view the scene is drawn from; the renderer uses the first active one.
//
// It looks along its local -z axis with +y up (turn it half a turn about y to look along +z).
// The field of view is vertical; the aspect is the window's.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawnPose.h"

namespace quenzo::engine {

class Camera : public Component {
public:
    float fieldOfViewDegrees = 60.0f;
    float nearPlane = 0.1f;
    float farPlane = 200.0f;
    Color background = {0.2f, 0.3f, 0.45f, 1.0f};
    // Where it stood before the current step, for drawing between steps.
    DrawnPose drawnPose;
};

}  // namespace quenzo::engine

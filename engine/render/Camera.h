// Camera: the view the scene is drawn from; the renderer uses the first active one.
//
// It looks along its local -z axis with +y up (turn it half a turn about y to look along +z).
// The field of view is vertical; the aspect is the window's. A window narrower than
// `fullWidthAspect` widens the vertical view instead, so it shows as much across as a window of
// that aspect: a tall phone sees more above and below, never less to the sides.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawnPose.h"

#include <cmath>

namespace quenzo::engine {

class Camera : public Component {
public:
    float fieldOfViewDegrees = 60.0f;
    // Width over height; 0 keeps the vertical view at every aspect.
    float fullWidthAspect = 0.0f;
    float nearPlane = 0.1f;
    float farPlane = 200.0f;
    Color background = {0.2f, 0.3f, 0.45f, 1.0f};
    // Where it stood before the current step, for drawing between steps.
    DrawnPose drawnPose;

    // The vertical field of view the scene is drawn with in a window of this aspect.
    float verticalFieldOfViewFor(float aspect) const {
        if (aspect <= 0.0f || fullWidthAspect <= 0.0f || aspect >= fullWidthAspect) {
            return fieldOfViewDegrees;
        }
        const float halfHeight = std::tan(fieldOfViewDegrees * kPi / 360.0f);
        return std::atan(halfHeight * fullWidthAspect / aspect) * 360.0f / kPi;
    }
};

}  // namespace quenzo::engine

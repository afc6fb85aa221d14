// DrawnPose: where a drawn object stood when the current step began.
//
// The game advances in fixed steps while the display may draw more often (or less); a display
// frame between two steps draws each object part of the way from where it stood before the last
// step to where it stands now, so motion looks smooth at any refresh rate. The Engine captures
// the pose on every mesh renderer and camera at the start of each step while a renderer draws;
// the renderer asks for the pose to draw at the clock's interpolation. An object that was not
// captured at the start of the current step (inactive then, or created since) is drawn where it
// stands. Main thread only.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <limits>

namespace quenzo::engine {

class Transform;

struct Pose {
    Vec3 position;
    Quat rotation;
    Vec3 scale = Vec3::one();
};

class DrawnPose {
public:
    // Before step `step` runs.
    void capture(const Transform& transform, uint64_t step);
    // The pose to draw after step `step`, `fraction` of the way from the captured pose to the
    // transform's own.
    Pose at(const Transform& transform, uint64_t step, float fraction) const;

private:
    Pose before_;
    uint64_t step_ = std::numeric_limits<uint64_t>::max();
};

}  // namespace quenzo::engine

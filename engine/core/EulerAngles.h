// EulerAngles: a rotation's Euler angles in degrees, the inverse of Quat::fromEulerDegrees.
//
// Angles as applied z, then x, then y; each in [0, 360). Pure arithmetic.
#pragma once

#include "engine/core/Math.h"

namespace quenzo::engine {

Vec3 eulerDegrees(Quat rotation);

}  // namespace quenzo::engine

/*
 * Turns a quaternion into Euler angles by computing a few rotation matrix entries and inverting
 * them with asin and atan2. The quaternion is normalised first, as these formulas need unit
 * length.
 */
#include "engine/core/EulerAngles.h"

#include <algorithm>
#include <cmath>

namespace quenzo::engine {

namespace {
float wrapDegrees(float degrees) {
    // fmod keeps the sign, so -450 gives -90 and then 270.
    float wrapped = std::fmod(degrees, 360.0f);
    return wrapped < 0.0f ? wrapped + 360.0f : wrapped;
}
}  // namespace

Vec3 eulerDegrees(Quat rotation) {
    const Quat q = rotation.normalized();
    // Entries of the rotation matrix that the z-x-y order leaves readable.
    const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
    const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
    const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
    const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
    constexpr float toDegrees = 180.0f / kPi;
    // Rounding can push the sine just past 1, where asin gives NaN.
    const float sinX = std::clamp(-m12, -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // From about 89.2 degrees of tilt the entries for y and z shrink towards zero and their atan2
    // turns unreliable.
    if (std::fabs(sinX) < 0.9999f) {
        y = std::atan2(m02, m22);
        z = std::atan2(m10, m11);
    } else {
        // Looking straight up or down: z folds into y.
        const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        y = std::atan2(-m20, m00);
    }
    return {wrapDegrees(x * toDegrees), wrapDegrees(y * toDegrees), wrapDegrees(z * toDegrees)};
}

}  // namespace quenzo::engine

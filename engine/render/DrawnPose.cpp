/*
 * Mixes the pose a transform had when a step began with the one it has now, so capture has to run
 * before the step moves the transform, and at afterwards with the same step number.
 */
#include "engine/render/DrawnPose.h"

#include "engine/core/Transform.h"

namespace quenzo::engine {

namespace {

// Normalised linear interpolation along the shorter arc: steps are short, the turns small.
Quat blend(Quat a, Quat b, float t) {
    const float dot = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // A quaternion and its negative are the same rotation; without the flip, a negative dot would
    // blend the long way round.
    const float sign = dot < 0.0f ? -1.0f : 1.0f;
    const float u = 1.0f - t;
    const float v = t * sign;
    return Quat{a.x * u + b.x * v, a.y * u + b.y * v, a.z * u + b.z * v, a.w * u + b.w * v}
        .normalized();
}

Pose poseOf(const Transform& transform) {
    return {transform.position(), transform.rotation(), transform.lossyScale()};
}

}  // namespace

void DrawnPose::capture(const Transform& transform, uint64_t step) {
    before_ = poseOf(transform);
    step_ = step;
}

Pose DrawnPose::at(const Transform& transform, uint64_t step, float fraction) const {
    const Pose now = poseOf(transform);
    // Before any capture, step_ holds the largest uint64_t, so the match fails and before_ goes
    // unread.
    if (step_ != step || fraction >= 1.0f) {
        return now;
    }
    return {Vec3::lerp(before_.position, now.position, fraction),
            blend(before_.rotation, now.rotation, fraction),
            Vec3::lerp(before_.scale, now.scale, fraction)};
}

}  // namespace quenzo::engine

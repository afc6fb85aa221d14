#include "gameplay/MovePendulum.h"

#include "engine/core/EulerAngles.h"
#include "engine/runtime/Engine.h"

#include <cmath>

namespace quenzo {

using namespace engine;

namespace {
// Linear blend of the two extremes, normalised, as they are: its midpoint is always the start
// rotation without its z angle, so the swing hangs down through upright at any amplitude. Taking
// the shorter way round would turn a swing wider than 90 degrees through upside down.
Quat lerpRotation(Quat a, Quat b, float t) {
    return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                a.w + (b.w - a.w) * t}
        .normalized();
}
}  // namespace

void MovePendulum::onStart() {
    const Vec3 euler = eulerDegrees(transform().rotation());
    qStart = Quat::fromEulerDegrees({euler.x, euler.y, angle});
    qEnd = Quat::fromEulerDegrees({euler.x, euler.y, -angle});
}

void MovePendulum::update() {
    startTime += engine().time().deltaTime();
    const float t = (std::sin(startTime * speed + kPi / 2.0f) + 1.0f) * 0.5f;
    transform().setRotation(lerpRotation(qStart, qEnd, t));
}

}  // namespace quenzo

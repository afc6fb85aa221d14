/*
 * Turns the object by rate times frame time: a 0.02 s frame gives -3.6 degrees, negative being
 * clockwise.
 */
#include "frontend/LoadingRotate.h"

#include "engine/runtime/Engine.h"

namespace quenzo {

using namespace engine;

void LoadingRotate::turn() {
    const float degrees = -kDegreesPerSecond * engine().time().deltaTime();
    transform().setLocalRotation(transform().localRotation() *
                                 Quat::fromAxisAngle({0, 0, 1}, degrees * kPi / 180.0f));
}

}  // namespace quenzo

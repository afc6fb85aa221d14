#include "frontend/LoadingCircle.h"

#include "engine/runtime/Engine.h"

namespace quenzo {

using namespace engine;

void LoadingCircle::onStart() {
    rectComponent = getComponent<RectTransform>();
}

void LoadingCircle::update() {
    if (rectComponent == nullptr) {
        return;
    }
    // A negative turn about z is clockwise as the player sees it; frame time keeps the rate.
    const float degrees = -(rotateSpeed * engine().time().deltaTime());
    Transform& turned = rectComponent->transform();
    turned.setLocalRotation(turned.localRotation() *
                            Quat::fromAxisAngle({0, 0, 1}, degrees * kPi / 180.0f));
}

}  // namespace quenzo

/*
 * Keeps each collider's shape values and tells the PhysicsWorld service when they change. Enabling
 * registers the collider and disabling removes it; every setter stores its value first and then
 * calls shapeChanged(), so the world reads the new one when it rebuilds the shape. Negative sizes
 * are turned positive on the way in.
 */
#include "engine/physics/Collider.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

namespace quenzo::engine {

namespace {
constexpr int kMinimumSegments = 3;
constexpr int kMaximumSegments = 64;

Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}
}  // namespace

void Collider::setTrigger(bool trigger) {
    isTrigger_ = trigger;
    shapeChanged();
}

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

// Searches the collider's own object first and then each ancestor, passing over bodies that are
// disabled or inactive, so the nearest active one wins.
RigidBody* Collider::attachedRigidBody() const {
    for (SceneObject* object = &sceneObject(); object != nullptr; object = object->parent()) {
        for (const auto& component : object->components()) {
            if (auto* body = dynamic_cast<RigidBody*>(component.get());
                body != nullptr && body->isActiveAndEnabled()) {
                return body;
            }
        }
    }
    return nullptr;
}

void Collider::onEnable() {
    service<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    service<PhysicsWorld>().removeCollider(*this);
}

void Collider::shapeChanged() {
    // A disabled collider is not registered; its new values are read when it is enabled again.
    if (isActiveAndEnabled()) {
        service<PhysicsWorld>().colliderChanged(*this);
    }
}

void BoxCollider::setSize(Vec3 size) {
    size_ = absolute(size);
    shapeChanged();
}

void SphereCollider::setRadius(float radius) {
    radius_ = std::fabs(radius);
    shapeChanged();
}

void CapsuleCollider::setDimensions(float radius, float height) {
    radius_ = std::fabs(radius);
    height_ = std::fabs(height);
    shapeChanged();
}

void CylinderCollider::setDimensions(float radius, float height) {
    radius_ = std::fabs(radius);
    height_ = std::fabs(height);
    shapeChanged();
}

void RingCollider::setDimensions(float majorRadius, float minorRadius, int segments) {
    majorRadius_ = std::fabs(majorRadius);
    minorRadius_ = std::fabs(minorRadius);
    // Asking for 2 segments gives 3, and asking for 100 gives 64.
    segments_ = std::clamp(segments, kMinimumSegments, kMaximumSegments);
    shapeChanged();
}

}  // namespace quenzo::engine

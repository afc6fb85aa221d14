#include "engine/physics/RigidBody.h"

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"

namespace quenzo::engine {

namespace {
// Below this a body would be flung by anything it touches; Bullet also reads 0 as static.
constexpr float kMinimumMass = 1e-4f;
}  // namespace

RigidBody* RigidBody::of(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && !body->isDestroyed()) {
            return body;
        }
    }
    return nullptr;
}

void RigidBody::setMass(float mass) {
    if (!(mass >= kMinimumMass)) {
        Log::warning("[physics] mass {} of '{}' is too small; using {}", mass, sceneObject().name(),
                     kMinimumMass);
        mass = kMinimumMass;
    }
    mass_ = mass;
    settingsChanged();
}

void RigidBody::setUseGravity(bool useGravity) {
    useGravity_ = useGravity;
    settingsChanged();
}

void RigidBody::setKinematic(bool kinematic) {
    isKinematic_ = kinematic;
    settingsChanged();
}

void RigidBody::setConstraints(Constraint constraints) {
    constraints_ = constraints;
    settingsChanged();
}

void RigidBody::setCollisionDetection(CollisionDetection mode) {
    collisionDetection_ = mode;
    settingsChanged();
}

Vec3 RigidBody::velocity() const {
    return engine().physics().hasBody(*this) ? engine().physics().velocity(*this) : velocity_;
}

void RigidBody::setVelocity(Vec3 velocity) {
    velocity_ = velocity;
    if (engine().physics().hasBody(*this)) {
        engine().physics().setVelocity(*this, velocity);
    }
}

Vec3 RigidBody::angularVelocity() const {
    return engine().physics().hasBody(*this) ? engine().physics().angularVelocity(*this)
                                             : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
    angularVelocity_ = velocity;
    if (engine().physics().hasBody(*this)) {
        engine().physics().setAngularVelocity(*this, velocity);
    }
}

bool RigidBody::isSleeping() const {
    return engine().physics().hasBody(*this) && engine().physics().isSleeping(*this);
}

void RigidBody::wakeUp() {
    if (engine().physics().hasBody(*this)) {
        engine().physics().wakeUp(*this);
    }
}

void RigidBody::onEnable() {
    engine().physics().addBody(*this);
}

void RigidBody::onDisable() {
    engine().physics().removeBody(*this);
}

void RigidBody::settingsChanged() {
    if (engine().physics().hasBody(*this)) {
        engine().physics().bodySettingsChanged(*this);
    }
}

}  // namespace quenzo::engine

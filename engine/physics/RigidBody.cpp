/*
 * Keeps a body's settings and start velocities in the component and passes them on to
 * PhysicsWorld. The setters store first and then notify through settingsChanged(), while the
 * motion calls check hasBody() to choose between the world's body and the stored members. Enabling
 * registers the component and disabling removes it, so the same calls work on either side of
 * registration.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace quenzo::engine {

namespace {
// Below this a body would be flung by anything it touches; Bullet also reads 0 as static.
constexpr float kMinimumMass = 1e-4f;
}  // namespace

// Takes the first RigidBody in component order that is not marked destroyed, so a dying one ahead
// of its replacement is skipped.
RigidBody* RigidBody::of(const SceneObject& object) {
    for (const auto& component : object.components()) {
        if (auto* body = dynamic_cast<RigidBody*>(component.get()); body && !body->isDestroyed()) {
            return body;
        }
    }
    return nullptr;
}

void RigidBody::setMass(float mass) {
    // Written as a negated >= so that NaN, which fails every comparison, is caught as well as 0
    // and negative masses; all of them become 1e-4.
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
    // The world's value wins as soon as it has the body, since velocity_ is only what was last
    // stored in the component.
    return service<PhysicsWorld>().hasBody(*this) ? service<PhysicsWorld>().velocity(*this)
                                                  : velocity_;
}

void RigidBody::setVelocity(Vec3 velocity) {
    velocity_ = velocity;
    if (service<PhysicsWorld>().hasBody(*this)) {
        service<PhysicsWorld>().setVelocity(*this, velocity);
    }
}

Vec3 RigidBody::angularVelocity() const {
    return service<PhysicsWorld>().hasBody(*this) ? service<PhysicsWorld>().angularVelocity(*this)
                                                  : angularVelocity_;
}

void RigidBody::setAngularVelocity(Vec3 velocity) {
    angularVelocity_ = velocity;
    if (service<PhysicsWorld>().hasBody(*this)) {
        service<PhysicsWorld>().setAngularVelocity(*this, velocity);
    }
}

bool RigidBody::isSleeping() const {
    return service<PhysicsWorld>().hasBody(*this) && service<PhysicsWorld>().isSleeping(*this);
}

void RigidBody::wakeUp() {
    if (service<PhysicsWorld>().hasBody(*this)) {
        service<PhysicsWorld>().wakeUp(*this);
    }
}

void RigidBody::onEnable() {
    service<PhysicsWorld>().addBody(*this);
}

void RigidBody::onDisable() {
    service<PhysicsWorld>().removeBody(*this);
}

// Without a body in the world there is nobody to tell; the setters have already stored the value
// in the members by then.
void RigidBody::settingsChanged() {
    if (service<PhysicsWorld>().hasBody(*this)) {
        service<PhysicsWorld>().bodySettingsChanged(*this);
    }
}

}  // namespace quenzo::engine

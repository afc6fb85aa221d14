// PhysicsWorld: the simulation behind rigid bodies, colliders and triggers.
//
// The Engine owns one and drives it: step() once per fixed 0.02 s step in the frame's physics
// phase (simulate, copy body poses to transforms, send trigger reports), and applyRemovals() at
// the end of the frame, where removed bodies actually leave the world. RigidBody and the colliders
// register themselves from their lifecycle (enable, disable) and forward their setters here; game
// code uses those components, not this class. The Bullet backend lives in PhysicsWorldBullet; no
// Bullet type crosses this header. Main thread only; nothing here runs on another thread.
#pragma once

#include "engine/core/Math.h"

#include <memory>

namespace quenzo::engine {

class Collider;
class World;
class RigidBody;

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    // ---- Driven by the Engine -------------------------------------------------------------
    virtual void step(float fixedDeltaSeconds) = 0;
    virtual void applyRemovals() = 0;

    // ---- Registration, from the components' lifecycle -------------------------------------
    // The body joins before the next step.
    virtual void addBody(RigidBody& body) = 0;
    // The body stays until applyRemovals(); its colliders then turn static.
    virtual void removeBody(RigidBody& body) = 0;
    // Mass, gravity, kinematic flag, constraints or collision detection changed.
    virtual void bodySettingsChanged(RigidBody& body) = 0;
    virtual void addCollider(Collider& collider) = 0;
    // At once: the collider takes part in no further step or report.
    virtual void removeCollider(Collider& collider) = 0;
    // Shape, size, centre or trigger flag changed.
    virtual void colliderChanged(Collider& collider) = 0;

    // ---- Body state; a body not yet in the world reads as the component's stored values ----
    virtual bool hasBody(const RigidBody& body) const = 0;
    virtual Vec3 velocity(const RigidBody& body) const = 0;
    virtual void setVelocity(RigidBody& body, Vec3 velocity) = 0;
    virtual Vec3 angularVelocity(const RigidBody& body) const = 0;
    virtual void setAngularVelocity(RigidBody& body, Vec3 velocity) = 0;
    virtual bool isSleeping(const RigidBody& body) const = 0;
    virtual void wakeUp(RigidBody& body) = 0;
};

// The backend the engine runs on.
std::unique_ptr<PhysicsWorld> createPhysicsWorld(World& engine);

}  // namespace quenzo::engine

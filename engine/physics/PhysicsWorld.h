// PhysicsWorld: the simulation behind rigid bodies, colliders and triggers.
//
// The Engine owns one and drives it: step() once per fixed 0.02 s step in the frame's physics
// phase (simulate, copy body poses to transforms, send trigger reports), and applyRemovals() at
// the end of the frame, where removed bodies actually leave the world. Components register
// themselves with it (RigidBody, colliders). The Bullet backend lives in PhysicsWorldBullet; no
// Bullet type crosses this header. Main thread only.
#pragma once

#include <memory>

namespace quenzo::engine {

class Engine;

class PhysicsWorld {
public:
    virtual ~PhysicsWorld() = default;

    virtual void step(float fixedDeltaSeconds) = 0;
    virtual void applyRemovals() = 0;
};

// The backend the engine runs on.
std::unique_ptr<PhysicsWorld> createPhysicsWorld(Engine& engine);

}  // namespace quenzo::engine

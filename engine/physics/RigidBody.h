// RigidBody: makes its object (and the colliders below it) a dynamic body.
//
// Added and removed at run time: adding takes effect at once (the body joins the world before the
// next physics step); destroying or disabling the component takes effect at the end of the frame,
// after which its colliders are static. The physics step writes the body's pose back to the
// object's transform; moving the transform by hand teleports the body (and wakes it).
//
// Units are metres, kilograms and seconds; gravity is 9.81 down y. The body's origin (its centre
// of mass) is its object's origin. Mass only matters relative to other bodies it meets. A body
// whose speed stays low for a while falls asleep and costs nothing until something touches it,
// it is moved by hand, or wakeUp()/setVelocity() is called. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <cstdint>

namespace quenzo::engine {

// Motion constraints; combine with |.
enum class Constraint : uint32_t {
    None = 0,
    FreezePositionX = 1u << 0,
    FreezePositionY = 1u << 1,
    FreezePositionZ = 1u << 2,
    FreezeRotationX = 1u << 3,
    FreezeRotationY = 1u << 4,
    FreezeRotationZ = 1u << 5,
    FreezePosition = (1u << 0) | (1u << 1) | (1u << 2),
    FreezeRotation = (1u << 3) | (1u << 4) | (1u << 5),
    FreezeAll = 0x3fu,
};

constexpr Constraint operator|(Constraint a, Constraint b) {
    return static_cast<Constraint>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr bool hasConstraint(Constraint set, Constraint flag) {
    return (static_cast<uint32_t>(set) & static_cast<uint32_t>(flag)) ==
           static_cast<uint32_t>(flag);
}

// How a body is kept from passing through thin colliders at speed. Every body is sub-stepped so
// that one sub-step carries it at most 0.9 of the thickness of its thickest part (a ring's tube),
// so it crosses no trigger or collider unseen; Continuous lowers that to 0.5, so fast bodies
// also land without sinking in. Only fast bodies cost extra (up to 16 sub-steps of 0.02 s).
enum class CollisionDetection { Discrete, Continuous };

class RigidBody : public Component {
public:
    // The object's body, or null when it has none or its body is being removed: a destroyed
    // body leaves the world at the frame's end, but from the moment it is destroyed it is gone
    // for whoever asks, so a body added in the same frame is the one that counts.
    static RigidBody* of(const SceneObject& object);

    float mass() const { return mass_; }
    void setMass(float mass);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool useGravity);
    // A kinematic body is moved by its transform only and pushes dynamic ones.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool kinematic);
    Constraint constraints() const { return constraints_; }
    void setConstraints(Constraint constraints);
    CollisionDetection collisionDetection() const { return collisionDetection_; }
    void setCollisionDetection(CollisionDetection mode);

    // Metres per second; setting one wakes the body. Frozen axes read and stay zero.
    Vec3 velocity() const;
    void setVelocity(Vec3 velocity);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 velocity);
    bool isSleeping() const;
    void wakeUp();

protected:
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorldBullet;

    void settingsChanged();

    float mass_ = 1.0f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    Constraint constraints_ = Constraint::None;
    CollisionDetection collisionDetection_ = CollisionDetection::Discrete;
    // Held while the body is not in the world (before its first step, after removal).
    Vec3 velocity_;
    Vec3 angularVelocity_;
};

}  // namespace quenzo::engine

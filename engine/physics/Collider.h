// Colliders: the shapes physics works with.
//
// Sizes are in the object's local units and follow its transform's scale. A non-trigger collider
// on an object or its descendants joins the nearest RigidBody above it (itself included) as part
// of one compound body; with no RigidBody above it, it is static and follows its transform when
// the object moves or is scaled. A trigger collider never pushes: it reports enter (first physics
// step of an overlap) and stay (every later step of it) to the components of its own object and of
// the other collider's object, and only for pairs in which at least one side belongs to a
// RigidBody. Colliders of one body never report against each other. Colliders take part while
// enabled and active; disabling one takes it out at once. Main thread only.
//
// Reports go to every component of: the trigger's object (naming the other collider), the other
// collider's object (naming the trigger), and, when either collider's RigidBody sits on another
// (ancestor) object, that body's object too. A body falling through a thin trigger still reports
// it: bodies are sub-stepped (see CollisionDetection).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace quenzo::engine {

class RigidBody;

enum class ColliderShape { Box, Sphere, Capsule, Cylinder, Ring };

class Collider : public Component {
public:
    virtual ColliderShape shape() const = 0;

    bool isTrigger() const { return isTrigger_; }
    void setTrigger(bool trigger);
    // Offset of the shape's centre from the object's origin, in local units.
    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);

    // The body this collider is part of (the nearest enabled RigidBody on its object or above);
    // null for a static collider.
    RigidBody* attachedRigidBody() const;

protected:
    void onEnable() override;
    void onDisable() override;
    // Shape parameters changed; the world rebuilds the shape before its next step.
    void shapeChanged();

private:
    bool isTrigger_ = false;
    Vec3 center_;
};

class BoxCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Box; }
    Vec3 size() const { return size_; }
    void setSize(Vec3 size);

private:
    Vec3 size_ = Vec3::one();
};

class SphereCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Sphere; }
    float radius() const { return radius_; }
    void setRadius(float radius);

private:
    float radius_ = 0.5f;
};

// Upright along the local y axis.
class CapsuleCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Capsule; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setDimensions(float radius, float height);

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

// Upright along the local y axis.
class CylinderCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Cylinder; }
    float radius() const { return radius_; }
    float height() const { return height_; }
    void setDimensions(float radius, float height);

private:
    float radius_ = 0.5f;
    float height_ = 1.0f;
};

// A torus lying in the local xz plane, approximated by `segments` boxes around the y axis (3 to
// 64; a dozen is round enough for a ring around a stick and keeps stacks cheap).
class RingCollider : public Collider {
public:
    ColliderShape shape() const override { return ColliderShape::Ring; }
    float majorRadius() const { return majorRadius_; }  // axis to the middle of the tube
    float minorRadius() const { return minorRadius_; }  // half the tube's thickness
    int segments() const { return segments_; }
    void setDimensions(float majorRadius, float minorRadius, int segments);

private:
    float majorRadius_ = 1.0f;
    float minorRadius_ = 0.15f;
    int segments_ = 12;
};

}  // namespace quenzo::engine

// Transform: where a scene object is, and its place in the hierarchy.
//
// Every SceneObject owns exactly one. Local values are relative to the parent; world values are
// derived through the parents on each read (hierarchies here are shallow). Children keep their
// order, active or not. Main thread only.
#pragma once

#include "engine/core/Math.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class SceneObject;

class Transform {
public:
    explicit Transform(SceneObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    SceneObject& sceneObject() const { return owner_; }

    // Local values, relative to the parent.
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 position) { localPosition_ = position; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat rotation) { localRotation_ = rotation; }
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 scale) { localScale_ = scale; }

    // World values.
    Vec3 position() const;
    void setPosition(Vec3 position);
    Quat rotation() const;
    void setRotation(Quat rotation);
    // World scale as the product of the local scales up the chain (rotation ignored).
    Vec3 lossyScale() const;

    Vec3 transformPoint(Vec3 localPoint) const;
    Vec3 inverseTransformPoint(Vec3 worldPoint) const;

    // Hierarchy. With keepWorldPose the object stays where it is in the world.
    Transform* parent() const { return parent_; }
    void setParent(Transform* parent, bool keepWorldPose = true);
    std::size_t childCount() const { return children_.size(); }
    Transform& child(std::size_t index) const { return *children_[index]; }
    const std::vector<Transform*>& children() const { return children_; }
    // Direct child whose object has this name, active or not; null when none.
    Transform* find(std::string_view name) const;
    bool isChildOf(const Transform& ancestor) const;

private:
    friend class SceneObject;
    friend class World;

    SceneObject& owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_ = Vec3::one();
};

}  // namespace quenzo::engine

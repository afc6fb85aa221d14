/*
 * Derives world values by recursing through parent_ to the root, and turns world values back into
 * local ones by undoing the parent's translation, rotation and scale in that order. setParent()
 * updates both sides of a link, parent_ and children_, and refuses cycles, without which those
 * upward walks would not end.
 */
#include "engine/core/Transform.h"

#include "engine/core/SceneObject.h"

#include <algorithm>

namespace quenzo::engine {

namespace {
Vec3 divide(Vec3 a, Vec3 b) {
    // A scale of zero on an axis cannot be undone, so that axis yields 0 instead of infinity or
    // NaN.
    auto safe = [](float n, float d) { return d != 0.0f ? n / d : 0.0f; };
    return {safe(a.x, b.x), safe(a.y, b.y), safe(a.z, b.z)};
}
}  // namespace

Vec3 Transform::position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    return parent_->transformPoint(localPosition_);
}

void Transform::setPosition(Vec3 position) {
    localPosition_ = parent_ == nullptr ? position : parent_->inverseTransformPoint(position);
}

Quat Transform::rotation() const {
    return parent_ == nullptr ? localRotation_ : parent_->rotation() * localRotation_;
}

void Transform::setRotation(Quat rotation) {
    // For a unit quaternion the conjugate is the inverse, so it cancels the parent's turn;
    // normalizing keeps rounding error from building up.
    localRotation_ =
        parent_ == nullptr ? rotation : (parent_->rotation().conjugate() * rotation).normalized();
}

Vec3 Transform::lossyScale() const {
    return parent_ == nullptr ? localScale_ : Vec3::scale(parent_->lossyScale(), localScale_);
}

Vec3 Transform::transformPoint(Vec3 localPoint) const {
    // With this transform at (10, 0, 0), unrotated and scaled by 2, local (3, 0, 0) gives world
    // (16, 0, 0); the inverse takes (16 - 10) / 2 back to 3.
    return position() + rotation() * Vec3::scale(lossyScale(), localPoint);
}

Vec3 Transform::inverseTransformPoint(Vec3 worldPoint) const {
    return divide(rotation().conjugate() * (worldPoint - position()), lossyScale());
}

void Transform::setParent(Transform* parent, bool keepWorldPose) {
    if (parent == parent_ || parent == this || (parent != nullptr && parent->isChildOf(*this))) {
        return;
    }
    // Read before the links change, because these getters go through parent_.
    Vec3 worldPosition = position();
    Quat worldRotation = rotation();
    Vec3 worldScale = lossyScale();
    if (parent_ != nullptr) {
        std::erase(parent_->children_, this);
    }
    parent_ = parent;
    if (parent_ != nullptr) {
        parent_->children_.push_back(this);
    }
    if (keepWorldPose) {
        setPosition(worldPosition);
        setRotation(worldRotation);
        localScale_ = parent_ == nullptr ? worldScale : divide(worldScale, parent_->lossyScale());
    }
    owner_.refreshActive();
}

Transform* Transform::find(std::string_view name) const {
    for (Transform* child : children_) {
        if (child->owner_.name() == name) {
            return child;
        }
    }
    return nullptr;
}

bool Transform::isChildOf(const Transform& ancestor) const {
    for (const Transform* t = parent_; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

}  // namespace quenzo::engine

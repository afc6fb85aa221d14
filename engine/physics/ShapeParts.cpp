#include "engine/physics/ShapeParts.h"

#include "engine/physics/Collider.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace quenzo::engine {

namespace {

constexpr float kMinimumHalfExtent = 0.0005f;
constexpr float kDefaultMargin = 0.04f;
// A cylinder's half height over its radius at most; a taller one is built of stacked pieces.
constexpr float kMaximumCylinderAspect = 25.0f;

float marginFor(float smallestHalf) {
    return std::min(kDefaultMargin, 0.25f * smallestHalf);
}

ShapePart boxPart(btVector3 half, const btTransform& local) {
    half.setMax(btVector3(kMinimumHalfExtent, kMinimumHalfExtent, kMinimumHalfExtent));
    const float smallest = half[half.minAxis()];
    return {BOX_SHAPE_PROXYTYPE, half, marginFor(smallest), local, 2.0f * smallest, half.length()};
}

// Constructs the part's shape in `memory` (fresh memory, or a shape of the same type that was
// just destroyed).
btCollisionShape* construct(void* memory, const ShapePart& part) {
    btConvexInternalShape* shape = nullptr;
    switch (part.type) {
        case SPHERE_SHAPE_PROXYTYPE:
            shape = new (memory) btSphereShape(part.size.x());
            break;
        case CAPSULE_SHAPE_PROXYTYPE:
            shape = new (memory) btCapsuleShape(part.size.x(), part.size.y());
            break;
        case CYLINDER_SHAPE_PROXYTYPE:
            shape = new (memory) btCylinderShape(part.size);
            break;
        default:
            shape = new (memory) btBoxShape(part.size);
            break;
    }
    if (part.margin >= 0.0f) {
        shape->setMargin(part.margin);
    }
    return shape;
}

std::size_t sizeOf(int type) {
    switch (type) {
        case SPHERE_SHAPE_PROXYTYPE:
            return sizeof(btSphereShape);
        case CAPSULE_SHAPE_PROXYTYPE:
            return sizeof(btCapsuleShape);
        case CYLINDER_SHAPE_PROXYTYPE:
            return sizeof(btCylinderShape);
        default:
            return sizeof(btBoxShape);
    }
}

}  // namespace

void makeParts(const Collider& collider, Vec3 scale, std::vector<ShapePart>& parts) {
    const float across = std::max(scale.x, scale.z);
    const float largest = std::max(across, scale.y);
    const btTransform identity = btTransform::getIdentity();
    switch (collider.shape()) {
        case ColliderShape::Box: {
            const Vec3 size = Vec3::scale(static_cast<const BoxCollider&>(collider).size(), scale);
            const Vec3 half = size * 0.5f;
            parts.push_back(boxPart(btVector3(half.x, half.y, half.z), identity));
            break;
        }
        case ColliderShape::Sphere: {
            const float radius =
                std::max(kMinimumHalfExtent,
                         static_cast<const SphereCollider&>(collider).radius() * largest);
            parts.push_back({SPHERE_SHAPE_PROXYTYPE, btVector3(radius, 0, 0), -1.0f, identity,
                             2.0f * radius, radius});
            break;
        }
        case ColliderShape::Capsule: {
            const auto& capsule = static_cast<const CapsuleCollider&>(collider);
            const float radius = std::max(kMinimumHalfExtent, capsule.radius() * across);
            const float straight = std::max(0.0f, capsule.height() * scale.y - 2.0f * radius);
            parts.push_back({CAPSULE_SHAPE_PROXYTYPE, btVector3(radius, straight, 0), -1.0f,
                             identity, 2.0f * radius, radius + 0.5f * straight});
            break;
        }
        case ColliderShape::Cylinder: {
            const auto& cylinder = static_cast<const CylinderCollider&>(collider);
            const float radius = std::max(kMinimumHalfExtent, cylinder.radius() * across);
            const float total = std::max(kMinimumHalfExtent, 0.5f * cylinder.height() * scale.y);
            // Contacts with a very slender cylinder come and go at random (the growing stick of
            // a long game is thousands of times taller than wide): stack short pieces instead.
            const int pieces =
                std::max(1, static_cast<int>(std::ceil(total / (kMaximumCylinderAspect * radius))));
            const float half = total / static_cast<float>(pieces);
            const float smallest = std::min(radius, half);
            for (int i = 0; i < pieces; ++i) {
                const float y = -total + half * static_cast<float>(2 * i + 1);
                parts.push_back({CYLINDER_SHAPE_PROXYTYPE, btVector3(radius, half, radius),
                                 marginFor(smallest),
                                 btTransform(btQuaternion::getIdentity(), btVector3(0, y, 0)),
                                 2.0f * smallest, std::sqrt(radius * radius + half * half)});
            }
            break;
        }
        case ColliderShape::Ring: {
            const auto& ring = static_cast<const RingCollider&>(collider);
            const int count = ring.segments();
            const float major = ring.majorRadius() * across;
            const float radial = ring.minorRadius() * across;
            const float vertical = ring.minorRadius() * scale.y;
            // Long enough to close the outer rim; the segments overlap a little on the inside.
            const float halfLength = (major + radial) * std::tan(kPi / static_cast<float>(count));
            for (int i = 0; i < count; ++i) {
                const float angle = 2.0f * kPi * static_cast<float>(i) / static_cast<float>(count);
                // Local x points outward from the axis, z along the rim.
                const btTransform local(
                    btQuaternion(btVector3(0, 1, 0), -angle),
                    btVector3(major * std::cos(angle), 0, major * std::sin(angle)));
                ShapePart part = boxPart(btVector3(radial, vertical, halfLength), local);
                part.reach += major;
                parts.push_back(part);
            }
            break;
        }
    }
}

std::unique_ptr<btCollisionShape> makeShape(const ShapePart& part) {
    // Bullet's shapes allocate through their own aligned operator new, and free through it.
    return std::unique_ptr<btCollisionShape>(
        construct(btAlignedAlloc(sizeOf(part.type), 16), part));
}

namespace {

// Gives the compound's child tree its children's new boxes without moving a node. Moving a
// child through Bullet takes its leaf out and puts it back, and doing that to every child in
// turn leaves a lopsided tree that compound pairs then walk deeply on every step.
void refitChildTree(btCompoundShape& compound) {
    if (compound.getDynamicAabbTree() == nullptr) {
        return;
    }
    btCompoundShapeChild* children = compound.getChildList();
    for (int i = 0; i < compound.getNumChildShapes(); ++i) {
        btVector3 min;
        btVector3 max;
        children[i].m_childShape->getAabb(children[i].m_transform, min, max);
        btDbvtNode* node = children[i].m_node;
        node->volume = btDbvtVolume::FromMM(min, max);
        for (btDbvtNode* parent = node->parent; parent != nullptr; parent = parent->parent) {
            Merge(parent->childs[0]->volume, parent->childs[1]->volume, parent->volume);
        }
    }
}

}  // namespace

bool remakeShape(btCollisionShape& shape, const ShapePart& part) {
    if (shape.getShapeType() != part.type) {
        return false;
    }
    shape.~btCollisionShape();
    construct(&shape, part);
    return true;
}

ShapeSet ShapeSet::make(const std::vector<ShapePart>& wanted, bool compound) {
    ShapeSet set;
    if (wanted.size() == 1 && !compound) {
        set.root = makeShape(wanted.front());
        return set;
    }
    auto root = std::make_unique<btCompoundShape>();
    set.parts.reserve(wanted.size());
    for (const ShapePart& part : wanted) {
        set.parts.push_back(makeShape(part));
        root->addChildShape(part.local, set.parts.back().get());
    }
    set.root = std::move(root);
    return set;
}

bool ShapeSet::remake(const std::vector<ShapePart>& wanted, bool compound) {
    if (!root) {
        return false;
    }
    if (wanted.size() == 1 && !compound) {
        return parts.empty() && remakeShape(*root, wanted.front());
    }
    if (!root->isCompound() || parts.size() != wanted.size()) {
        return false;
    }
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        if (parts[i]->getShapeType() != wanted[i].type) {
            return false;
        }
    }
    auto& tree = static_cast<btCompoundShape&>(*root);
    btCompoundShapeChild* children = tree.getChildList();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        remakeShape(*parts[i], wanted[i]);
        children[i].m_transform = wanted[i].local;
    }
    refitChildTree(tree);
    tree.recalculateLocalAabb();
    return true;
}

}  // namespace quenzo::engine

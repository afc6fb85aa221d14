// ShapeParts: the Bullet shapes of a collider, worked out first and then made, or remade in
// place over shapes of the same kinds (private to engine/physics).
//
// A collider's shapes change size whenever its object is scaled; remaking them in the memory
// they already have gives exactly the shapes a fresh build would, without allocating. A part's
// `local` is its place in the compound it goes into.
#pragma once

#include "engine/core/Math.h"

#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace quenzo::engine {

class Collider;

struct ShapePart {
    int type = BOX_SHAPE_PROXYTYPE;  // Bullet's shape type: box, sphere, capsule or cylinder
    btVector3 size;                  // half extents; a sphere's or capsule's radius in x, and
                                     // the capsule's straight length in y
    float margin = -1.0f;            // below 0: the shape's own
    btTransform local = btTransform::getIdentity();
    float thinnest = 1.0f;
    float reach = 0.0f;  // from the part's origin to its farthest point
};

// Appends the parts of `collider` at world scale `scale`, placed relative to its centre.
void makeParts(const Collider& collider, Vec3 scale, std::vector<ShapePart>& parts);

std::unique_ptr<btCollisionShape> makeShape(const ShapePart& part);

// Remakes `shape` as `part` where it is of the same type; false (and untouched) otherwise.
bool remakeShape(btCollisionShape& shape, const ShapePart& part);

// The shapes of one collision object: a root, and a compound's parts in child order.
struct ShapeSet {
    std::unique_ptr<btCollisionShape> root;
    std::vector<std::unique_ptr<btCollisionShape>> parts;

    // Builds the set: one shape, or a compound of every part when `compound` is set or there
    // is more than one.
    static ShapeSet make(const std::vector<ShapePart>& wanted, bool compound);
    // Remakes the set in place for parts of the same kinds and count (a compound keeps its
    // children, and its child tree keeps its shape with the new boxes, as a fresh build at the
    // new size would have it); false, and the set left as it was, otherwise.
    bool remake(const std::vector<ShapePart>& wanted, bool compound);
};

}  // namespace quenzo::engine

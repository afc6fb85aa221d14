/*
 * Checks that a compound collision shape refitted to a new size ends up with the same
 * bounding-volume tree as one built at that size from the start. Each tree is written out as text,
 * boxes and child indices together, so one string comparison covers its structure and its numbers.
 */
#include "engine/physics/ShapeParts.h"

#include "engine/physics/Collider.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

// The child tree as text: each node's box, children in order, leaves with their child's index.
void describe(const btDbvtNode* node, btCompoundShape& compound, std::ostream& out) {
    const btVector3 min = node->volume.Mins();
    const btVector3 max = node->volume.Maxs();
    out << "(" << min.x() << " " << min.y() << " " << min.z() << " " << max.x() << " " << max.y()
        << " " << max.z();
    if (node->isleaf()) {
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            if (compound.getChildList()[i].m_node == node) {
                out << " child " << i;
            }
        }
    } else {
        describe(node->childs[0], compound, out);
        describe(node->childs[1], compound, out);
    }
    out << ")";
}

std::string treeOf(ShapeSet& set) {
    auto& compound = static_cast<btCompoundShape&>(*set.root);
    std::ostringstream out;
    // Nine significant digits tell apart any two different floats; the default six could print two
    // slightly different boxes alike.
    out.precision(9);
    describe(compound.getDynamicAabbTree()->m_root, compound, out);
    btVector3 min;
    btVector3 max;
    compound.getAabb(btTransform::getIdentity(), min, max);
    out << " bounds " << min.x() << " " << max.y();
    return out.str();
}

TEST(ShapeParts, ARingRemadeAtAnotherSizeHasTheTreeOfOneMadeAtThatSize) {
    Engine engine;
    RingCollider& ring = engine.createObject("ring").addComponent<RingCollider>();
    ring.setDimensions(0.5f, 0.1f, 12);
    // Growing, shrinking and a barely visible change: 1.0001 moves the 0.5 radius by only 0.00005.
    for (const float scale : {1.25f, 0.8f, 1.0001f}) {
        std::vector<ShapePart> before;
        makeParts(ring, {1, 1, 1}, before);
        std::vector<ShapePart> after;
        makeParts(ring, {scale, scale, scale}, after);

        ShapeSet remade = ShapeSet::make(before, true);
        // The set built from the unscaled parts is changed in place, and a refusal ends the test
        // because the comparison would then mean nothing.
        ASSERT_TRUE(remade.remake(after, true));
        ShapeSet fresh = ShapeSet::make(after, true);
        EXPECT_EQ(treeOf(remade), treeOf(fresh)) << "at scale " << scale;
    }
}

}  // namespace
}  // namespace quenzo::engine

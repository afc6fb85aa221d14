// TriggerOverlapDispatcher: Bullet's collision dispatcher, with an overlap test of its own for
// pairs in which either object is a trigger (private to engine/physics).
//
// A trigger only needs to know which colliders it overlaps, never where or how deep, so its pairs
// get no contact manifold: each pair's test walks the parts of both shapes (a compound's parts
// through its tree), runs a boolean convex test on the parts whose boxes meet, and stops for a
// pair of colliders at the first parts found overlapping. The overlaps found are kept with the
// broadphase pair, so a pair whose objects are both asleep (and are not tested) keeps its last
// answer, as a manifold would. Nothing is allocated per step: the tests live in Bullet's algorithm
// pool and the tree walk reuses one stack. Main thread only.
#pragma once

#include <btBulletDynamicsCommon.h>

namespace quenzo::engine {

class TriggerOverlapDispatcher final : public btCollisionDispatcher {
public:
    // What an object's part belongs to (the collider, for a body made of several); `part` is the
    // compound child's index, or -1 when the object's shape is not a compound.
    using OwnerOf = const void* (*)(const btCollisionObject& object, int part);

    // An object whose user index is `triggerMark` is a trigger.
    TriggerOverlapDispatcher(btCollisionConfiguration& configuration, int triggerMark,
                             OwnerOf ownerOf);
    ~TriggerOverlapDispatcher() override;

    // Calls `visit(owner0, owner1)` for every overlapping pair of owners, pair by pair in the
    // order the pairs were first met.
    template <typename Visit>
    void forEachOverlap(Visit&& visit) const;

    class Test;

private:
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info);
    void link(Test& test);
    void unlink(Test& test);
    // Owners of the overlaps of a test; used by forEachOverlap.
    static int overlapCount(const Test& test);
    static const void* const* overlap(const Test& test, int index);
    static const Test* next(const Test& test);

    int triggerMark_;
    OwnerOf ownerOf_;
    Test* first_ = nullptr;
    Test* last_ = nullptr;
    btAlignedObjectArray<const btDbvtNode*> treeStack_;
};

template <typename Visit>
void TriggerOverlapDispatcher::forEachOverlap(Visit&& visit) const {
    for (const Test* test = first_; test != nullptr; test = next(*test)) {
        const int count = overlapCount(*test);
        for (int i = 0; i < count; ++i) {
            const void* const* owners = overlap(*test, i);
            visit(owners[0], owners[1]);
        }
    }
}

}  // namespace quenzo::engine

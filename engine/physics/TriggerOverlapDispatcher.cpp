/*
 * Answers pairs that involve a trigger with a plain overlap test and leaves other pairs to
 * Bullet's default handling. The near callback gives each trigger pair a Test, which walks the
 * parts of both shapes and records which owners overlap, as told by the ownerOf_ function. Every
 * Test links itself into the dispatcher's list for as long as it lives, so the results can be read
 * by walking that list after collision detection. A pair that is skipped keeps its earlier answer.
 */
#include "engine/physics/TriggerOverlapDispatcher.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace quenzo::engine {

namespace {

// One side of a pair: the object and the parts of its shape.
struct Side {
    // The declaration order matters: members are initialised in this order, and compound reads
    // shape while parts reads compound.
    const btCollisionObject* object;
    const btCollisionShape* shape;
    const btCompoundShape* compound;
    int parts;

    explicit Side(const btCollisionObject& of)
        : object(&of),
          shape(of.getCollisionShape()),
          compound(shape->isCompound() ? static_cast<const btCompoundShape*>(shape) : nullptr),
          parts(compound != nullptr ? compound->getNumChildShapes() : 1) {}

    const btCollisionShape* part(int index) const {
        return compound != nullptr ? compound->getChildShape(index) : shape;
    }
    btTransform partTransform(int index) const {
        return compound != nullptr ? compound->getChildTransform(index)
                                   : btTransform::getIdentity();
    }
    // A shape that is not a compound has no child index, so the owner lookup gets -1 for it.
    int partIndex(int index) const { return compound != nullptr ? index : -1; }
};

// Whether two convex parts overlap, margins included (poses in one frame).
bool partsOverlap(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                  const btTransform& poseB) {
    // The solver works on convex shapes only, and the casts below rely on this check; a pair with
    // any other shape counts as not overlapping.
    if (!a.isConvex() || !b.isConvex()) {
        return false;
    }
    const auto& convexA = static_cast<const btConvexShape&>(a);
    const auto& convexB = static_cast<const btConvexShape&>(b);
    btGjkEpaSolver2::sResults results;
    btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    // Coinciding origins give no direction to start the search from, so an arbitrary axis stands
    // in.
    if (guess.fuzzyZero()) {
        guess.setValue(1, 0, 0);
    }
    // The test runs on the shapes without their margins; the margins then close the gap.
    if (btGjkEpaSolver2::Distance(&convexA, poseA, &convexB, poseB, guess, results)) {
        // With margins of 0.04 and 0.01, bare shapes 0.03 apart overlap because 0.03 < 0.05; a gap
        // of exactly the sum does not count.
        return results.distance < convexA.getMargin() + convexB.getMargin();
    }
    // Distance() also returns false when the solver fails to converge, so only a status of
    // Penetrating is taken as an overlap.
    return results.status == btGjkEpaSolver2::sResults::Penetrating;
}

}  // namespace

// Bullet stores this in the broadphase pair as its algorithm, so the answer lasts as long as the
// pair does. It reports through the recorded owners and creates no contacts. The dispatcher must
// outlive it, because both constructor and destructor change the dispatcher's list.
class TriggerOverlapDispatcher::Test final : public btCollisionAlgorithm {
public:
    Test(const btCollisionAlgorithmConstructionInfo& info, TriggerOverlapDispatcher& owner)
        : btCollisionAlgorithm(info), owner_(owner) {
        owner_.link(*this);
    }
    ~Test() override { owner_.unlink(*this); }

    // Finds the owners whose parts overlap, replacing the last answer.
    void update(const btCollisionObject& object0, const btCollisionObject& object1) {
        count_ = 0;
        // Resizing to 0 keeps the array's memory, so a pair that overflowed once does not allocate
        // again for the same number of overlaps.
        overflow_.resize(0);
        const Side side0(object0);
        const Side side1(object1);
        // The side with fewer parts is walked; the other is searched through its tree.
        const bool swapped = side0.parts > side1.parts;
        // For a single box against a compound of 12, the box is walked and the compound searched,
        // giving one tree query instead of 12. Equal counts are not swapped.
        const Side& walked = swapped ? side1 : side0;
        const Side& searched = swapped ? side0 : side1;
        // Everything is worked out in the searched side's frame, where its tree lies.
        const btTransform walkedInSearched =
            searched.object->getWorldTransform().inverseTimes(walked.object->getWorldTransform());
        const btDbvt* tree =
            searched.compound != nullptr ? searched.compound->getDynamicAabbTree() : nullptr;
        for (int i = 0; i < walked.parts; ++i) {
            // The owner is looked up before any geometry, so a part without one costs no box or
            // solver work.
            const void* walkedOwner = owner_.ownerOf_(*walked.object, walked.partIndex(i));
            if (walkedOwner == nullptr) {
                continue;
            }
            const btCollisionShape& part = *walked.part(i);
            const btTransform pose = walkedInSearched * walked.partTransform(i);
            btVector3 low;
            btVector3 high;
            part.getAabb(pose, low, high);
            auto test = [&](int j) {
                const void* searchedOwner =
                    owner_.ownerOf_(*searched.object, searched.partIndex(j));
                if (searchedOwner == nullptr) {
                    return;
                }
                // Undoes the swap, so owner0 always comes from object0 whichever side was walked.
                // has() compares in order and depends on this.
                const void* owner0 = swapped ? searchedOwner : walkedOwner;
                const void* owner1 = swapped ? walkedOwner : searchedOwner;
                // One overlapping part is enough for two owners. Once one segment of a ring has
                // hit a trigger, its other segments skip the solver.
                if (has(owner0, owner1)) {
                    return;
                }
                if (partsOverlap(part, pose, *searched.part(j), searched.partTransform(j))) {
                    add(owner0, owner1);
                }
            };
            if (tree != nullptr && tree->m_root != nullptr) {
                Collector collector(test);
                // The stack is shared by all the Tests of this dispatcher and reused by each
                // query, so a visit must not start another tree query on it.
                tree->collideTVNoStackAlloc(tree->m_root, btDbvtVolume::FromMM(low, high),
                                            owner_.treeStack_, collector);
                continue;
            }
            // Reached for a single shape or a compound without a tree. The box check does the
            // culling that the tree would otherwise do.
            for (int j = 0; j < searched.parts; ++j) {
                btVector3 otherLow;
                btVector3 otherHigh;
                searched.part(j)->getAabb(searched.partTransform(j), otherLow, otherHigh);
                if (TestAabbAgainstAabb2(low, high, otherLow, otherHigh)) {
                    test(j);
                }
            }
        }
    }

    // The overflow array holds two entries per overlap, hence the halving.
    int count() const { return count_ + overflow_.size() / 2; }
    // Returns two adjacent pointers, owner0 and then owner1. Index 3 is the last inline slot,
    // index 4 starts at overflow_[0] and index 5 at overflow_[2]. The result is good only until
    // the next update(), which may rewrite or move the storage.
    const void* const* at(int index) const {
        return index < kInline ? inline_[index] : &overflow_[2 * (index - kInline)];
    }
    const Test* next() const { return next_; }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult*) override {
        update(*body0->getCollisionObject(), *body1->getCollisionObject());
    }
    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        // A fraction of 1 means the full motion is allowed, so a trigger never cuts a movement
        // short.
        return 1;
    }
    void getAllContactManifolds(btManifoldArray&) override {}

private:
    friend class TriggerOverlapDispatcher;

    // Hands the tree's leaves (compound children) to the test.
    template <typename Visit>
    struct Collector final : btDbvt::ICollide {
        explicit Collector(Visit& visit) : visit_(visit) {}
        // Bullet keeps a compound child's index in its leaf, which is the index that part() and
        // ownerOf_ expect.
        void Process(const btDbvtNode* leaf) override { visit_(leaf->dataAsInt); }
        Visit& visit_;
    };

    // A linear scan over both storages; it keeps the recorded owner pairs free of duplicates.
    bool has(const void* owner0, const void* owner1) const {
        const int total = count();
        for (int i = 0; i < total; ++i) {
            const void* const* owners = at(i);
            if (owners[0] == owner0 && owners[1] == owner1) {
                return true;
            }
        }
        return false;
    }
    void add(const void* owner0, const void* owner1) {
        // The first four overlaps stay inside the Test; the fifth and later ones go to overflow_,
        // always as a pair of pushes so that at() and count() stay right.
        if (count_ < kInline) {
            inline_[count_][0] = owner0;
            inline_[count_][1] = owner1;
            ++count_;
            return;
        }
        // A body of many colliders against one trigger; rare, so it may allocate.
        overflow_.push_back(owner0);
        overflow_.push_back(owner1);
    }

    static constexpr int kInline = 4;
    TriggerOverlapDispatcher& owner_;
    Test* previous_ = nullptr;
    Test* next_ = nullptr;
    int count_ = 0;
    const void* inline_[kInline][2] = {};
    btAlignedObjectArray<const void*> overflow_;
};

TriggerOverlapDispatcher::TriggerOverlapDispatcher(btCollisionConfiguration& configuration,
                                                   int triggerMark, OwnerOf ownerOf)
    : btCollisionDispatcher(&configuration), triggerMark_(triggerMark), ownerOf_(ownerOf) {
    setNearCallback(&TriggerOverlapDispatcher::nearCallback);
    // Reserved up front and kept between queries, so ordinary tree walks do not allocate; deeper
    // ones can still grow it.
    treeStack_.reserve(128);
}

TriggerOverlapDispatcher::~TriggerOverlapDispatcher() = default;

void TriggerOverlapDispatcher::nearCallback(btBroadphasePair& pair,
                                            btCollisionDispatcher& dispatcher,
                                            const btDispatcherInfo& info) {
    auto& self = static_cast<TriggerOverlapDispatcher&>(dispatcher);
    auto* object0 = static_cast<btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    auto* object1 = static_cast<btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    // The user index is what marks a trigger, and one marked object is enough to make the pair an
    // overlap test.
    if (object0->getUserIndex() != self.triggerMark_ &&
        object1->getUserIndex() != self.triggerMark_) {
        defaultNearCallback(pair, dispatcher, info);
        return;
    }
    // Both asleep: the last answer stands.
    if (!self.needsCollision(object0, object1)) {
        // Leaving before update() matters, since update() clears the recorded owners first.
        return;
    }
    // Made on the pair's first test and reused afterwards. The memory comes from the dispatcher's
    // allocator because Bullet hands a pair's algorithm back to the dispatcher when the pair goes
    // away.
    if (pair.m_algorithm == nullptr) {
        const btCollisionAlgorithmConstructionInfo construction(&self, 0);
        void* memory = self.allocateCollisionAlgorithm(sizeof(Test));
        pair.m_algorithm = new (memory) Test(construction, self);
    }
    // The cast holds only if a pair is of one kind for its whole life: an object's trigger mark
    // must not change while it has pairs, or this could meet one of Bullet's own algorithms.
    static_cast<Test*>(pair.m_algorithm)->update(*object0, *object1);
}

// Appends at the tail, so the list runs in the order the Tests were created.
void TriggerOverlapDispatcher::link(Test& test) {
    test.previous_ = last_;
    test.next_ = nullptr;
    if (last_ != nullptr) {
        last_->next_ = &test;
    } else {
        first_ = &test;
    }
    last_ = &test;
}

// Takes a Test out from any position in constant time, moving first_ or last_ when it was at an
// end; removing the sole Test leaves both null.
void TriggerOverlapDispatcher::unlink(Test& test) {
    if (test.previous_ != nullptr) {
        test.previous_->next_ = test.next_;
    } else {
        first_ = test.next_;
    }
    if (test.next_ != nullptr) {
        test.next_->previous_ = test.previous_;
    } else {
        last_ = test.previous_;
    }
}

// Test is defined only in this source file, so code elsewhere reads its results through this
// function and the two below.
int TriggerOverlapDispatcher::overlapCount(const Test& test) {
    return test.count();
}

const void* const* TriggerOverlapDispatcher::overlap(const Test& test, int index) {
    return test.at(index);
}

const TriggerOverlapDispatcher::Test* TriggerOverlapDispatcher::next(const Test& test) {
    return test.next();
}

}  // namespace quenzo::engine

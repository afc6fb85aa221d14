// PhysicsWorldBullet: the PhysicsWorld on Bullet (private to engine/physics).
//
// Model:
//   - A RigidBody is one btRigidBody whose shape is a flat btCompoundShape of every non-trigger
//     collider on its object and below it (up to the next RigidBody); a ring collider adds its
//     box segments directly, so ring-on-ring contacts are box pairs found through the compound's
//     tree. A body without colliders still moves but touches nothing.
//   - A static collider and every trigger are their own btCollisionObject. Triggers have no
//     contact response; a body's triggers are placed from the body's pose before each sub-step.
//     A pair with a trigger in it is an overlap test (TriggerOverlapDispatcher), with no contact
//     points, which keeps the colliders it found overlapping.
//   - Broadphase pairs are filtered by group (no static-static, no static trigger against a
//     static collider) and never join two parts of one body, so those pairs cost nothing.
//   - Static objects are kept asleep, so a resting (sleeping) stack against them runs no
//     narrowphase at all; its trigger overlaps stay as they were and keep reporting stay.
//     Bodies fall asleep after a short rest (kinematic ones too, until they are moved), so a
//     stack that gets a new ring every second or two is asleep most of the time.
//   - A slender cylinder (a stick grown over a long game) is a stack of short cylinders: contacts
//     with one piece thousands of times taller than wide come and go at random.
//   - The broadphase is a sweep and prune sized once (objects within a million units of the
//     origin, up to 8192 collision objects at once: bodies, static colliders and triggers).
//   - A step is split into sub-steps when a body moves fast (see CollisionDetection), instead of
//     Bullet's swept-sphere CCD, which sweeps the body's centre and so would catch a ring on the
//     stick it falls around. Trigger overlaps are gathered after every sub-step, so a fast body
//     cannot step over a thin trigger.
//
// Components register through the PhysicsWorld calls; structural changes are collected and
// applied at the start of the next step (or, for body removals, in applyRemovals()). Iteration is
// always in registration order, so a run is the same for the same inputs. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/physics/BulletMemory.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/ShapeParts.h"
#include "engine/physics/TriggerOverlapDispatcher.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

namespace quenzo::engine {

class PhysicsWorldBullet final : public PhysicsWorld {
public:
    explicit PhysicsWorldBullet(World& engine);
    ~PhysicsWorldBullet() override;
    PhysicsWorldBullet(const PhysicsWorldBullet&) = delete;
    PhysicsWorldBullet& operator=(const PhysicsWorldBullet&) = delete;

    void step(float fixedDeltaSeconds) override;
    void applyRemovals() override;

    void addBody(RigidBody& body) override;
    void removeBody(RigidBody& body) override;
    void bodySettingsChanged(RigidBody& body) override;
    void addCollider(Collider& collider) override;
    void removeCollider(Collider& collider) override;
    void colliderChanged(Collider& collider) override;

    bool hasBody(const RigidBody& body) const override;
    Vec3 velocity(const RigidBody& body) const override;
    void setVelocity(RigidBody& body, Vec3 velocity) override;
    Vec3 angularVelocity(const RigidBody& body) const override;
    void setAngularVelocity(RigidBody& body, Vec3 velocity) override;
    bool isSleeping(const RigidBody& body) const override;
    void wakeUp(RigidBody& body) override;

private:
    struct BodyRecord;
    struct ColliderRecord;

    // What a btCollisionObject's user pointer leads to.
    struct Entry {
        BodyRecord* body = nullptr;          // the body it belongs to, if any
        ColliderRecord* collider = nullptr;  // null for a body's compound
    };

    struct BodyRecord {
        RigidBody* component = nullptr;
        uint32_t serial = 0;
        Entry entry;
        bool removalPending = false;
        bool needsRebuild = true;
        bool settingsDirty = true;
        bool wasAwake = false;  // awake when the current step began
        std::unique_ptr<btRigidBody> body;
        // A removed body's btRigidBody, taken over with its record: memory for the next one.
        std::unique_ptr<btRigidBody> spareBody;
        ShapeSet shapes;
        // The collider behind each compound child, by child index.
        std::vector<ColliderRecord*> childOwner;
        // The pose last written to (or read from) the transform, to tell a teleport.
        Vec3 writtenPosition;
        Quat writtenRotation;
        // The smallest extent of its thickest part (a ring's tube): a sub-step carries the body at
        // most a fraction of this, so that part overlaps any sheet it crosses in some sub-step.
        float thickness = 1.0f;
        float boundingRadius = 0.0f;  // origin to the farthest point of its colliders
    };

    struct ColliderRecord {
        Collider* component = nullptr;
        ColliderShape kind = ColliderShape::Box;
        uint32_t serial = 0;
        Entry entry;
        bool active = true;
        bool assigned = false;  // body and role worked out since the last structural change
        bool isTrigger = false;
        BodyRecord* body = nullptr;
        // Own object: static colliders and triggers. Kept out of the world (and reused) while the
        // collider has no role or waits for its next one.
        std::unique_ptr<btCollisionObject> object;
        ShapeSet shapes;
        bool inWorld = false;
        bool shapeDirty = true;
        // The shapes no longer match the collider's parameters; the scale they were built at.
        bool shapeStale = true;
        Vec3 builtScale;
        bool fresh = false;  // in freshColliders_
        // World pose (static) or pose relative to the body, and world scale, as last built.
        Vec3 position;
        Quat rotation;
        Vec3 scale;
        btTransform bodyOffset = btTransform::getIdentity();
    };

    struct Pair {
        uint64_t key = 0;  // lower serial in the high half
        ColliderRecord* first = nullptr;
        ColliderRecord* second = nullptr;
        friend bool operator<(const Pair& a, const Pair& b) { return a.key < b.key; }
    };

    class PairFilter : public btOverlapFilterCallback {
    public:
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override;
    };

    // ---- Structure -------------------------------------------------------------------------
    void synchronize();
    void assignColliders();
    void pollColliders();
    void rebuildBody(BodyRecord& record);
    void applyBodySettings(BodyRecord& record);
    void buildOwnObject(ColliderRecord& record);
    void dropOwnObject(ColliderRecord& record);
    // Whether the broadphase takes one more object (it says once when it is full).
    bool hasRoom();
    void purgeRemovedColliders();
    // A spare record for a body, reset, or a new one.
    std::unique_ptr<BodyRecord> takeBodyRecord();
    // A spare record for a collider of this kind, reset, or a new one.
    std::unique_ptr<ColliderRecord> takeColliderRecord(ColliderShape kind);
    void detectTeleports();
    BodyRecord* bodyFor(const Collider& collider) const;

    // ---- Stepping --------------------------------------------------------------------------
    int subStepCount(float dt) const;
    void placeBodyTriggers();
    void gatherTriggerPairs();
    // The collider behind an object's part, for the trigger tests.
    static const void* ownerOf(const btCollisionObject& object, int part);
    void settleFreshObjects();
    void wakeBodiesTouching(const btCollisionObject& object);
    void writeBackPoses();
    void sendReports();

    // First, so every Bullet object below takes its memory from it.
    BulletMemory memory_;
    World& engine_;
    btDefaultCollisionConfiguration configuration_;
    TriggerOverlapDispatcher dispatcher_;
    bt32BitAxisSweep3 broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_;
    PairFilter pairFilter_;

    uint32_t nextSerial_ = 1;
    std::vector<std::unique_ptr<BodyRecord>> bodies_;
    std::vector<std::unique_ptr<ColliderRecord>> colliders_;
    std::unordered_map<const RigidBody*, BodyRecord*> bodyIndex_;
    std::unordered_map<const Collider*, ColliderRecord*> colliderIndex_;
    bool structureDirty_ = false;
    bool collidersRemoved_ = false;
    bool full_ = false;

    // Objects just added or moved: awake for one sub-step so sleeping neighbours see them.
    std::vector<ColliderRecord*> freshColliders_;
    std::vector<Pair> currentPairs_;
    std::vector<Pair> previousPairs_;
    // Scratch for the parts of the shapes being built.
    std::vector<ShapePart> parts_;
    // Records of removed colliders, kept with their objects and shapes (and index nodes) for the
    // next colliders added: a pooled object that comes back costs no new shapes. Bounded.
    std::vector<std::unique_ptr<ColliderRecord>> spareColliders_;
    std::vector<decltype(colliderIndex_)::node_type> spareColliderNodes_;
    // Likewise for removed bodies, with their btRigidBody's memory and their shapes.
    std::vector<std::unique_ptr<BodyRecord>> spareBodies_;
    std::vector<decltype(bodyIndex_)::node_type> spareBodyNodes_;
};

}  // namespace quenzo::engine

/*
 * Simulates bodies, colliders and triggers with Bullet, keeping one heap record per component.
 * Registration calls mostly set flags on the records; step() first turns those flags into Bullet
 * objects in synchronize(), then runs one or more sub-steps, copies poses back to the transforms
 * and sends trigger reports. Solid colliders of a body become parts of its one compound shape,
 * while static colliders and triggers get a collision object of their own. Records outlive their
 * removal until a fixed point, colliders until the next synchronize() and bodies until
 * applyRemovals(), so pointers in the pair lists stay usable while handlers run. Removed records,
 * map nodes and shapes are kept for reuse.
 */
#include "engine/physics/PhysicsWorldBullet.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

namespace quenzo::engine {

namespace {

constexpr float kGravity = 9.81f;
// Below these speeds (m/s, rad/s) for this long a body falls asleep.
constexpr float kDeactivationSeconds = 0.15f;
// Both sleeping speeds are handed to a body when rebuildBody() constructs it, so a change here
// reaches only bodies made later.
constexpr float kSleepLinearSpeed = 0.3f;
constexpr float kSleepAngularSpeed = 0.5f;
// Bullet takes this as the share of spin lost per second, here about 5 percent.
constexpr float kAngularDamping = 0.05f;
constexpr int kSolverIterations = 10;
// Fractions of a body's sweep thickness (see BodyRecord) it may travel in one sub-step.
constexpr float kDiscreteTravel = 0.9f;
// Smaller than the discrete share, so a continuous body gets more sub-steps for the same speed;
// subStepCount() shows the sums.
constexpr float kContinuousTravel = 0.5f;
// Caps the cost of very fast bodies: a step of 0.02 s is never cut finer than 0.00125 s.
constexpr int kMaximumSubSteps = 16;
// No body sweeps thinner than this, so a degenerate collider cannot stall a step.
constexpr float kMinimumThickness = 0.01f;
// The user index that marks a trigger's object, read first when scanning thousands of manifolds.
constexpr int kTriggerMark = 1;
// The broadphase's room: objects within this many units of the origin (a long game's stack is
// a few thousand high), and this many at once; it allocates nothing while the world runs. Nothing
// casts rays, so it keeps no second tree for them.
constexpr float kWorldReach = 1.0e6f;
// hasRoom() stops one short of this number.
constexpr unsigned int kMaximumObjects = 8192;
// Records of removed colliders kept for reuse at most.
constexpr std::size_t kSpareRecords = 256;
// A body without colliders still moves; it gets this stand-in shape and touches nothing.
constexpr float kStandInRadius = 0.05f;

// Collision groups: which kinds of objects may pair at all.
constexpr int kBodyGroup = 1 << 0;
constexpr int kStaticGroup = 1 << 1;
constexpr int kBodyTriggerGroup = 1 << 2;
constexpr int kStaticTriggerGroup = 1 << 3;
constexpr int kBodyMask = kBodyGroup | kStaticGroup | kBodyTriggerGroup | kStaticTriggerGroup;
// Both masks for static things are 1 | 4 = 5, which lacks the bits 2 and 8, so static colliders
// and static triggers never pair among themselves. That keeps trigger reports to pairs with a body
// on at least one side.
constexpr int kStaticMask = kBodyGroup | kBodyTriggerGroup;
constexpr int kBodyTriggerMask = kBodyMask;
constexpr int kStaticTriggerMask = kBodyGroup | kBodyTriggerGroup;

btVector3 toBullet(Vec3 v) {
    return {v.x, v.y, v.z};
}
btQuaternion toBullet(Quat q) {
    return {q.x, q.y, q.z, q.w};
}
Vec3 toVec3(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
// Bullet keeps the rotation as a matrix, so the quaternion read from it can be slightly off unit
// length; it is normalised before a transform gets it.
Quat toQuat(const btQuaternion& q) {
    return Quat{q.x(), q.y(), q.z(), q.w()}.normalized();
}
btTransform toBullet(Vec3 position, Quat rotation) {
    return btTransform(toBullet(rotation), toBullet(position));
}
Vec3 absolute(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// The collider's centre and rotation in the world, and its world scale.
void worldPose(const Collider& collider, Vec3& position, Quat& rotation, Vec3& scale) {
    const Transform& transform = collider.transform();
    // transformPoint() applies the object's scale to the centre, so the offset is not scaled again
    // here.
    position = transform.transformPoint(collider.center());
    rotation = transform.rotation();
    scale = absolute(transform.lossyScale());
}

// The object's pose in the (unscaled) frame of `bodyObject`, from local values only, so it does
// not pick up rounding from the body's pose being written back every step.
void poseInBody(const SceneObject& object, const SceneObject& bodyObject, Vec3& position,
                Quat& rotation) {
    const SceneObject* parent = object.parent();
    // The walk up ends at the body's object, which is the origin of this frame, or at a root if
    // the body's object is not above.
    if (&object == &bodyObject || parent == nullptr) {
        position = Vec3::zero();
        rotation = Quat::identity();
        return;
    }
    poseInBody(*parent, bodyObject, position, rotation);
    // The frame itself has no scale, so the parent's world scale is applied to the local offset. A
    // child at local (1, 0, 0) under a body object scaled by 2 ends at (2, 0, 0).
    position += rotation *
                Vec3::scale(parent->transform().lossyScale(), object.transform().localPosition());
    rotation = rotation * object.transform().localRotation();
}

void bodyRelativePose(const Collider& collider, const SceneObject& bodyObject, Vec3& position,
                      Quat& rotation, Vec3& scale) {
    poseInBody(collider.sceneObject(), bodyObject, position, rotation);
    const Vec3 lossy = collider.transform().lossyScale();
    // The signed scale moves the centre, and only the size takes the absolute value. With scale
    // (-2, 1, 1) and centre (1, 0, 0) the shape sits at x = -2 and is scaled by 2.
    position += rotation * Vec3::scale(lossy, collider.center());
    scale = absolute(lossy);
}

// The factor holds 0 for a frozen axis and 1 for a free one, so the product clears just the frozen
// parts.
void zeroFrozen(btVector3& value, const btVector3& factor) {
    value *= factor;
}

}  // namespace

std::unique_ptr<PhysicsWorld> createPhysicsWorld(World& engine) {
    return std::make_unique<PhysicsWorldBullet>(engine);
}

// ---- Construction ----------------------------------------------------------------------------

PhysicsWorldBullet::PhysicsWorldBullet(World& engine)
    : engine_(engine),
      dispatcher_(configuration_, kTriggerMark, &PhysicsWorldBullet::ownerOf),
      broadphase_(btVector3(-kWorldReach, -kWorldReach, -kWorldReach),
                  btVector3(kWorldReach, kWorldReach, kWorldReach), kMaximumObjects, nullptr, true),
      world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0, -kGravity, 0));
    // This is a global of Bullet, shared by every world in the process.
    gDeactivationTime = kDeactivationSeconds;
    world_.getSolverInfo().m_numIterations = kSolverIterations;
    // Sleeping and static objects do not move; their bounds are refreshed when we move them.
    world_.setForceUpdateAllAabbs(false);
    // Bullet asks the filter when two bounds begin to overlap, not again while the pair lasts. A
    // change of group, mask or owning body therefore needs the object taken out of the world and
    // added again.
    world_.getPairCache()->setOverlapFilterCallback(&pairFilter_);
}

// The Bullet world holds bare pointers to objects the records own, so those objects leave it
// before any member is destroyed.
PhysicsWorldBullet::~PhysicsWorldBullet() {
    for (auto& record : colliders_) {
        dropOwnObject(*record);
    }
    for (auto& record : bodies_) {
        if (record->body) {
            world_.removeRigidBody(record->body.get());
        }
    }
}

bool PhysicsWorldBullet::PairFilter::needBroadphaseCollision(btBroadphaseProxy* a,
                                                             btBroadphaseProxy* b) const {
    // Both sides must accept each other. A static floor (group 2, mask 5) and a static trigger
    // (group 8, mask 5) fail, as 2 & 5 is 0; a body's trigger (group 4, mask 15) and the floor
    // pass, as 4 & 5 and 2 & 15 are both non-zero.
    if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
        (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
        return false;
    }
    // The user pointer is read without a null test, so it must be set before an object is added to
    // the world.
    const auto* entryA = static_cast<const Entry*>(
        static_cast<btCollisionObject*>(a->m_clientObject)->getUserPointer());
    const auto* entryB = static_cast<const Entry*>(
        static_cast<btCollisionObject*>(b->m_clientObject)->getUserPointer());
    // Parts of one body never meet each other.
    return entryA->body == nullptr || entryA->body != entryB->body;
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsWorldBullet::addBody(RigidBody& body) {
    if (auto found = bodyIndex_.find(&body); found != bodyIndex_.end()) {
        // Enabled again before the end of the frame: the pending removal is called off and the
        // body keeps its pose, shapes and contacts.
        found->second->removalPending = false;
        return;
    }
    auto record = takeBodyRecord();
    record->component = &body;
    record->serial = nextSerial_++;
    // The entry is what Bullet's user pointer leads to. It lies inside a record on the heap, so
    // its address holds when bodies_ grows.
    record->entry.body = record.get();
    if (spareBodyNodes_.empty()) {
        bodyIndex_.emplace(&body, record.get());
    } else {
        // A map node from an earlier removal is given the new key and value, so the insertion
        // allocates no node.
        auto node = std::move(spareBodyNodes_.back());
        spareBodyNodes_.pop_back();
        node.key() = &body;
        node.mapped() = record.get();
        bodyIndex_.insert(std::move(node));
    }
    bodies_.push_back(std::move(record));
    // Colliders already registered under this body may have to move to it, which assignColliders()
    // finds out at the next step.
    structureDirty_ = true;
}

void PhysicsWorldBullet::removeBody(RigidBody& body) {
    if (auto found = bodyIndex_.find(&body); found != bodyIndex_.end()) {
        BodyRecord& record = *found->second;
        // Only marked here: the record, its Bullet body and its colliders stay as they are until
        // applyRemovals().
        record.removalPending = true;
        if (record.body) {
            // The component keeps the last velocities, and rebuildBody() starts from them if the
            // body is added again later.
            body.velocity_ = toVec3(record.body->getLinearVelocity());
            body.angularVelocity_ = toVec3(record.body->getAngularVelocity());
        }
    }
}

void PhysicsWorldBullet::bodySettingsChanged(RigidBody& body) {
    if (auto found = bodyIndex_.find(&body); found != bodyIndex_.end()) {
        found->second->settingsDirty = true;
    }
}

void PhysicsWorldBullet::addCollider(Collider& collider) {
    if (colliderIndex_.contains(&collider)) {
        return;
    }
    auto record = takeColliderRecord(collider.shape());
    record->component = &collider;
    record->serial = nextSerial_++;
    record->entry.collider = record.get();
    if (spareColliderNodes_.empty()) {
        colliderIndex_.emplace(&collider, record.get());
    } else {
        auto node = std::move(spareColliderNodes_.back());
        spareColliderNodes_.pop_back();
        node.key() = &collider;
        node.mapped() = record.get();
        colliderIndex_.insert(std::move(node));
    }
    colliders_.push_back(std::move(record));
    structureDirty_ = true;
}

void PhysicsWorldBullet::removeCollider(Collider& collider) {
    auto found = colliderIndex_.find(&collider);
    if (found == colliderIndex_.end()) {
        return;
    }
    // The record itself stays in colliders_ because the pairs being reported may point to it.
    // Clearing active silences those pairs, and the component is not read through this record
    // again.
    found->second->active = false;
    // The index entry goes at once, so the same collider can be added again before the old record
    // is purged; it then gets a record with a new serial.
    auto node = colliderIndex_.extract(found);
    if (spareColliderNodes_.size() < kSpareRecords) {
        spareColliderNodes_.push_back(std::move(node));
    }
    collidersRemoved_ = true;
}

void PhysicsWorldBullet::colliderChanged(Collider& collider) {
    if (auto found = colliderIndex_.find(&collider); found != colliderIndex_.end()) {
        // Clearing assigned makes assignColliders() take up a changed trigger flag and rebuild the
        // body concerned. shapeStale is needed as well because buildOwnObject() otherwise keeps
        // its shapes while the scale is unchanged.
        found->second->assigned = false;
        found->second->shapeDirty = true;
        found->second->shapeStale = true;
        structureDirty_ = true;
    }
}

// ---- Body state ------------------------------------------------------------------------------

bool PhysicsWorldBullet::hasBody(const RigidBody& body) const {
    return bodyIndex_.contains(&body);
}

Vec3 PhysicsWorldBullet::velocity(const RigidBody& body) const {
    // at() throws for a body without a record, so callers check hasBody() first. A record whose
    // Bullet body is not built yet answers with the component's stored value.
    const BodyRecord& record = *bodyIndex_.at(&body);
    return record.body ? toVec3(record.body->getLinearVelocity()) : body.velocity_;
}

void PhysicsWorldBullet::setVelocity(RigidBody& body, Vec3 velocity) {
    if (btRigidBody* bullet = bodyIndex_.at(&body)->body.get()) {
        // The linear factor is 0 on frozen axes, so a velocity set along one is dropped.
        bullet->setLinearVelocity(toBullet(velocity) * bullet->getLinearFactor());
        // The argument forces the wake-up, as Bullet otherwise ignores activate() on a kinematic
        // body.
        bullet->activate(true);
    }
}

Vec3 PhysicsWorldBullet::angularVelocity(const RigidBody& body) const {
    const BodyRecord& record = *bodyIndex_.at(&body);
    return record.body ? toVec3(record.body->getAngularVelocity()) : body.angularVelocity_;
}

void PhysicsWorldBullet::setAngularVelocity(RigidBody& body, Vec3 velocity) {
    if (btRigidBody* bullet = bodyIndex_.at(&body)->body.get()) {
        bullet->setAngularVelocity(toBullet(velocity) * bullet->getAngularFactor());
        bullet->activate(true);
    }
}

bool PhysicsWorldBullet::isSleeping(const RigidBody& body) const {
    const btRigidBody* bullet = bodyIndex_.at(&body)->body.get();
    // A body that has not been built yet counts as awake.
    return bullet != nullptr && bullet->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorldBullet::wakeUp(RigidBody& body) {
    if (btRigidBody* bullet = bodyIndex_.at(&body)->body.get()) {
        bullet->activate(true);
    }
}

// ---- Step ------------------------------------------------------------------------------------

void PhysicsWorldBullet::step(float fixedDeltaSeconds) {
    synchronize();

    for (auto& record : bodies_) {
        // Noted before the sub-steps, because a body that falls asleep during them still has a
        // last pose for writeBackPoses() to copy.
        record->wasAwake = record->body && record->body->isActive();
    }
    const int subSteps = subStepCount(fixedDeltaSeconds);
    const float subStep = fixedDeltaSeconds / static_cast<float>(subSteps);
    currentPairs_.clear();
    for (int i = 0; i < subSteps; ++i) {
        // Bullet does not move the triggers, so they are put in place anew before each sub-step,
        // from where the body then is.
        placeBodyTriggers();
        // With 0 as the maximum, Bullet advances by exactly this time in one go, without cutting
        // it up or carrying a remainder over.
        world_.stepSimulation(subStep, 0);
        // Gathered after every sub-step, so an overlap that begins and ends within one step is
        // still reported.
        gatherTriggerPairs();
        if (i == 0) {
            // Waits for the first sub-step, since only then are there contacts that show what the
            // new objects touch.
            settleFreshObjects();
        }
    }
    // The same pair can turn up in several sub-steps or through several parts of a shape. Sorting
    // brings the copies together for unique(), and sendReports() needs the order for its binary
    // search in the next step.
    std::sort(currentPairs_.begin(), currentPairs_.end());
    currentPairs_.erase(std::unique(currentPairs_.begin(), currentPairs_.end(),
                                    [](const Pair& a, const Pair& b) { return a.key == b.key; }),
                        currentPairs_.end());

    // Poses are written before the reports go out, so handlers see the objects where this step
    // left them.
    writeBackPoses();
    sendReports();
}

void PhysicsWorldBullet::applyRemovals() {
    bool removed = false;
    for (auto& record : bodies_) {
        if (!record->removalPending) {
            continue;
        }
        removed = true;
        // Its colliders turn static; the next step gives them their own objects.
        for (auto& collider : colliders_) {
            // These links must go before the record is freed or reused, or the colliders would
            // point to a dead body. Triggers also lose their world object here, since its group
            // and offset belonged to the body.
            if (collider->body == record.get()) {
                dropOwnObject(*collider);
                collider->body = nullptr;
                collider->entry.body = nullptr;
                collider->assigned = false;
            }
        }
        if (record->body) {
            world_.removeRigidBody(record->body.get());
        }
        auto node = bodyIndex_.extract(record->component);
        if (!node.empty() && spareBodyNodes_.size() < kSpareRecords) {
            spareBodyNodes_.push_back(std::move(node));
        }
        // Only a record with a Bullet body is worth keeping. Moving it out leaves a null in
        // bodies_, which the erase below tests for first.
        if (record->body && spareBodies_.size() < kSpareRecords) {
            spareBodies_.push_back(std::move(record));
        }
    }
    if (removed) {
        std::erase_if(bodies_,
                      [](const auto& record) { return !record || record->removalPending; });
        // The freed colliders may have another body further up, so they are assigned afresh before
        // the next step.
        structureDirty_ = true;
    }
}

// ---- Structure -------------------------------------------------------------------------------

void PhysicsWorldBullet::synchronize() {
    // Comes first because the passes below read record->component, and a removed collider's
    // component may be gone by then.
    if (collidersRemoved_) {
        purgeRemovedColliders();
    }
    if (structureDirty_) {
        assignColliders();
    }
    // Follows the assignment because it compares each pose in the frame of the body the collider
    // now belongs to.
    pollColliders();
    for (auto& record : bodies_) {
        if (record->needsRebuild) {
            rebuildBody(*record);
        } else if (record->settingsDirty) {
            // Mass, gravity, kinematic flag and constraints change in place: the body keeps its
            // shapes and its contacts.
            applyBodySettings(*record);
            record->body->activate(true);
            record->settingsDirty = false;
        }
    }
    // Runs after the bodies, as a trigger is placed from its body's Bullet transform. Solid
    // colliders of a body are left out: they exist only as parts of its compound shape.
    for (auto& record : colliders_) {
        if (record->shapeDirty && (record->isTrigger || record->body == nullptr)) {
            buildOwnObject(*record);
        }
    }
    detectTeleports();
}

void PhysicsWorldBullet::purgeRemovedColliders() {
    for (auto& record : colliders_) {
        if (!record->active) {
            if (record->body != nullptr && !record->isTrigger) {
                // The body's compound shape and childOwner still name this collider; the rebuild
                // later in the same synchronize() replaces both.
                record->body->needsRebuild = true;
            }
            dropOwnObject(*record);
            // A record that only ever served as part of a body has no object to reuse and is
            // destroyed. One moved to the spares leaves a null behind for the erase below.
            if (record->object && spareColliders_.size() < kSpareRecords) {
                spareColliders_.push_back(std::move(record));
            }
        }
    }
    std::erase_if(colliders_, [](const auto& record) { return !record || !record->active; });
    collidersRemoved_ = false;
}

std::unique_ptr<PhysicsWorldBullet::BodyRecord> PhysicsWorldBullet::takeBodyRecord() {
    if (spareBodies_.empty()) {
        return std::make_unique<BodyRecord>();
    }
    std::unique_ptr<BodyRecord> record = std::move(spareBodies_.back());
    spareBodies_.pop_back();
    // The body, the shapes and the owner list are moved aside so that resetting the record does
    // not destroy them. The old body returns as spareBody, not as body, so rebuildBody() sees a
    // record without one and constructs it with the new component's values.
    std::unique_ptr<btRigidBody> body = std::move(record->body);
    ShapeSet shapes = std::move(record->shapes);
    std::vector<ColliderRecord*> childOwner = std::move(record->childOwner);
    *record = BodyRecord{};
    record->spareBody = std::move(body);
    record->shapes = std::move(shapes);
    record->childOwner = std::move(childOwner);
    return record;
}

std::unique_ptr<PhysicsWorldBullet::ColliderRecord> PhysicsWorldBullet::takeColliderRecord(
    ColliderShape kind) {
    // The latest first: it is the likeliest to be of the same size.
    for (auto spare = spareColliders_.rbegin(); spare != spareColliders_.rend(); ++spare) {
        if ((*spare)->kind != kind) {
            continue;
        }
        std::unique_ptr<ColliderRecord> record = std::move(*spare);
        // A reverse iterator's base() lies one past its element, so std::next() is needed to reach
        // the element itself: for the last of three, base() is the end and next(spare).base() is
        // index 2. The erase spoils the iterator, and the function returns without using it again.
        spareColliders_.erase(std::next(spare).base());
        std::unique_ptr<btCollisionObject> object = std::move(record->object);
        ShapeSet shapes = std::move(record->shapes);
        *record = ColliderRecord{};
        record->kind = kind;
        record->object = std::move(object);
        record->shapes = std::move(shapes);
        return record;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->kind = kind;
    return record;
}

PhysicsWorldBullet::BodyRecord* PhysicsWorldBullet::bodyFor(const Collider& collider) const {
    for (const SceneObject* object = &collider.sceneObject(); object != nullptr;
         object = object->parent()) {
        for (const auto& component : object->components()) {
            if (auto* body = dynamic_cast<const RigidBody*>(component.get())) {
                // A RigidBody component without a record is passed over and the search goes on
                // upwards. One waiting for removal still has its record and still counts.
                if (auto found = bodyIndex_.find(body); found != bodyIndex_.end()) {
                    return found->second;
                }
            }
        }
    }
    return nullptr;
}

void PhysicsWorldBullet::assignColliders() {
    for (auto& record : colliders_) {
        BodyRecord* body = bodyFor(*record->component);
        const bool trigger = record->component->isTrigger();
        // An unchanged collider is left alone, so one new object does not rebuild every body.
        if (record->assigned && body == record->body && trigger == record->isTrigger) {
            continue;
        }
        if (record->body != nullptr && !record->isTrigger) {
            // The body it leaves must lose the part, just as the body it joins, marked further
            // down, must gain it.
            record->body->needsRebuild = true;
        }
        // The role decides the group, mask and flags, so the old object leaves the world before
        // the new role is set.
        dropOwnObject(*record);
        record->body = body;
        record->entry.body = body;
        record->isTrigger = trigger;
        record->assigned = true;
        record->shapeDirty = true;
        if (body != nullptr && !trigger) {
            body->needsRebuild = true;
        }
    }
    structureDirty_ = false;
}

void PhysicsWorldBullet::pollColliders() {
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    for (auto& record : colliders_) {
        const Collider& collider = *record->component;
        if (record->body != nullptr) {
            bodyRelativePose(collider, record->body->component->sceneObject(), position, rotation,
                             scale);
            // The poses are compared exactly. That works because they come from local values, so a
            // collider at rest relative to its body gives the same numbers in every step.
            const bool moved = position != record->position || rotation != record->rotation ||
                               scale != record->scale;
            if (record->isTrigger) {
                // A trigger is rebuilt on its own; moving it does not touch the body's shape.
                record->shapeDirty = record->shapeDirty || moved;
            } else if (moved || record->shapeDirty) {
                record->body->needsRebuild = true;
            }
            continue;
        }
        worldPose(collider, position, rotation, scale);
        if (scale != record->scale) {
            // A new scale needs new shapes, which buildOwnObject() makes; a plain move is handled
            // below without a rebuild.
            record->shapeDirty = true;
        }
        if (record->shapeDirty || !record->inWorld ||
            (position == record->position && rotation == record->rotation)) {
            continue;
        }
        // A static collider moved by game code: whatever rested on it must notice.
        if (!record->isTrigger) {
            // Done before the move, while Bullet's contacts still describe the old place. Bodies
            // at the new place are woken after the first sub-step, through the fresh list.
            wakeBodiesTouching(*record->object);
        }
        record->object->setWorldTransform(toBullet(position, rotation));
        // The world refreshes the bounds of active objects only, and this one is normally asleep.
        world_.updateSingleAabb(record->object.get());
        record->position = position;
        record->rotation = rotation;
        // The flag keeps a record from entering the list twice.
        if (!record->fresh) {
            record->fresh = true;
            freshColliders_.push_back(record.get());
        }
        // Bullet skips a pair when neither side is active, so the moved object must be awake to
        // meet a sleeping body.
        record->object->forceActivationState(ACTIVE_TAG);
    }
}

void PhysicsWorldBullet::rebuildBody(BodyRecord& record) {
    RigidBody& component = *record.component;
    const Transform& transform = component.transform();
    record.childOwner.clear();
    record.thickness = 0.0f;
    record.boundingRadius = 0.0f;
    parts_.clear();
    for (auto& collider : colliders_) {
        if (collider->body != &record || collider->isTrigger) {
            continue;
        }
        // Stores the pose and scale in the record as well, which are the values pollColliders()
        // compares with in the next step.
        bodyRelativePose(*collider->component, component.sceneObject(), collider->position,
                         collider->rotation, collider->scale);
        collider->shapeDirty = false;
        const btTransform placement = toBullet(collider->position, collider->rotation);
        const std::size_t first = parts_.size();
        makeParts(*collider->component, collider->scale, parts_);
        for (std::size_t i = first; i < parts_.size(); ++i) {
            ShapePart& part = parts_[i];
            // Moves the part into the body's frame. The radius below is measured from the body's
            // origin, so it needs this done first.
            part.local = placement * part.local;
            // One entry for each part, in the order of parts_, because ownerOf() uses Bullet's
            // part number as the index.
            record.childOwner.push_back(collider.get());
            // The thickest part counts: parts of 0.1 and 0.4 give 0.4.
            record.thickness = std::max(record.thickness, part.thinnest);
            // For a part centred at (3, 4, 0) with a reach of 0.5 this gives 5.5. subStepCount()
            // multiplies it by the spin to get the speed of the outermost point.
            record.boundingRadius =
                std::max(record.boundingRadius, part.local.getOrigin().length() + part.reach);
        }
    }
    // A body made of triggers only is swept by its triggers.
    const std::size_t solid = parts_.size();
    for (auto& collider : colliders_) {
        if (collider->body == &record && collider->isTrigger) {
            Vec3 position;
            Quat rotation;
            Vec3 scale;
            bodyRelativePose(*collider->component, component.sceneObject(), position, rotation,
                             scale);
            const std::size_t first = parts_.size();
            makeParts(*collider->component, scale, parts_);
            for (std::size_t i = first; i < parts_.size(); ++i) {
                record.thickness = std::max(record.thickness, parts_[i].thinnest);
            }
        }
    }
    // The trigger parts were needed for the thickness alone. They are cut off so that they do not
    // become solid, and they have no entry in childOwner.
    parts_.resize(solid);
    const bool hasShapes = solid > 0;
    // Taken out before its shapes change, since the contacts and pairs Bullet holds for the body
    // were made for the old ones.
    if (record.body) {
        world_.removeRigidBody(record.body.get());
    }
    // Shapes of the same kinds (a spare record's, or this body's at another size) are remade in
    // place.
    if (hasShapes) {
        if (!record.shapes.remake(parts_, true)) {
            record.shapes = ShapeSet::make(parts_, true);
        }
    } else {
        record.shapes = ShapeSet{};
        record.shapes.root = std::make_unique<btSphereShape>(kStandInRadius);
        // Without a collider the sphere's diameter of 0.1 stands in for the thickness.
        record.thickness = std::max(record.thickness, 2.0f * kStandInRadius);
        record.boundingRadius = kStandInRadius;
    }
    // Also keeps subStepCount() from dividing by zero.
    record.thickness = std::max(record.thickness, kMinimumThickness);

    if (!record.body) {
        // There is no motion state: detectTeleports() and writeBackPoses() carry poses between the
        // transform and Bullet.
        btRigidBody::btRigidBodyConstructionInfo info(component.mass(), nullptr,
                                                      record.shapes.root.get());
        info.m_angularDamping = kAngularDamping;
        info.m_linearSleepingThreshold = kSleepLinearSpeed;
        info.m_angularSleepingThreshold = kSleepAngularSpeed;
        if (record.spareBody) {
            // A spare's body: made anew in its memory, as a new one would be.
            record.spareBody->~btRigidBody();
            new (record.spareBody.get()) btRigidBody(info);
            record.body = std::move(record.spareBody);
        } else {
            record.body = std::make_unique<btRigidBody>(info);
        }
        record.body->setUserPointer(&record.entry);
        record.body->setWorldTransform(toBullet(transform.position(), transform.rotation()));
        // Bullet derives a kinematic body's velocity from the difference between these two
        // transforms, so they start equal and the first step shows no motion.
        record.body->setInterpolationWorldTransform(record.body->getWorldTransform());
        record.body->setLinearVelocity(toBullet(component.velocity_));
        record.body->setAngularVelocity(toBullet(component.angularVelocity_));
        // Matches the pose just given to Bullet, so detectTeleports() does not take the new body
        // for a moved one.
        record.writtenPosition = transform.position();
        record.writtenRotation = transform.rotation();
    } else {
        // An existing body keeps its pose and velocities and gets only the new shape. The old
        // shape's pointer must be replaced before anything reads it, beginning with the inertia in
        // applyBodySettings().
        record.body->setCollisionShape(record.shapes.root.get());
    }
    // Comes before the body joins the world, because addRigidBody() looks at the flags set here to
    // decide whether to give it the world's gravity.
    applyBodySettings(record);
    if (hasRoom()) {
        world_.addRigidBody(record.body.get(), kBodyGroup, hasShapes ? kBodyMask : 0);
    }
    record.body->activate(true);
    record.needsRebuild = false;
    record.settingsDirty = false;
}

void PhysicsWorldBullet::applyBodySettings(BodyRecord& record) {
    const RigidBody& component = *record.component;
    btRigidBody& body = *record.body;
    const Constraint constraints = component.constraints();
    auto axis = [&](Constraint flag) { return hasConstraint(constraints, flag) ? 0.0f : 1.0f; };

    int flags = body.getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
    if (component.isKinematic()) {
        body.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Set after setMassProps(), which marks a body of zero mass as static. These flags were
        // read before that call, so they overwrite the mark and the body ends up kinematic.
        body.setCollisionFlags(flags);
        // An awake kinematic body wakes every body touching it in every step, so a stack resting
        // on a floor could never sleep; it sleeps like any other body and a move wakes it.
        body.forceActivationState(ACTIVE_TAG);
    } else {
        btVector3 inertia(0, 0, 0);
        // The inertia depends on both shape and mass, so it is worked out again on a rebuild as
        // well as on a change of mass.
        body.getCollisionShape()->calculateLocalInertia(component.mass(), inertia);
        body.setCollisionFlags(flags);
        body.setMassProps(component.mass(), inertia);
    }
    body.updateInertiaTensor();

    if (component.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        // Bullet turns this acceleration into a force with the body's current mass, which is why
        // the mass is set first.
        body.setGravity(world_.getGravity());
    } else {
        // The flag is needed beside the zero gravity: without it, adding the body to the world
        // would give it the world's gravity again.
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }

    const btVector3 linear(axis(Constraint::FreezePositionX), axis(Constraint::FreezePositionY),
                           axis(Constraint::FreezePositionZ));
    const btVector3 angular(axis(Constraint::FreezeRotationX), axis(Constraint::FreezeRotationY),
                            axis(Constraint::FreezeRotationZ));
    // A frozen axis has the factor 0, so forces, contacts and gravity cannot start motion along
    // it.
    body.setLinearFactor(linear);
    body.setAngularFactor(angular);
    // A factor only scales what comes next; motion already under way along a frozen axis stops.
    btVector3 velocity = body.getLinearVelocity();
    zeroFrozen(velocity, linear);
    body.setLinearVelocity(velocity);
    btVector3 spin = body.getAngularVelocity();
    zeroFrozen(spin, angular);
    body.setAngularVelocity(spin);
}

void PhysicsWorldBullet::buildOwnObject(ColliderRecord& record) {
    // The pose, shape and flags are changed only while the object is out of the world.
    dropOwnObject(record);
    const Collider& collider = *record.component;
    btTransform pose;
    if (record.body != nullptr) {
        bodyRelativePose(collider, record.body->component->sceneObject(), record.position,
                         record.rotation, record.scale);
        // Kept so that placeBodyTriggers() can find the trigger's place from the body's transform
        // alone.
        record.bodyOffset = toBullet(record.position, record.rotation);
        pose = record.body->body ? record.body->body->getWorldTransform() * record.bodyOffset
                                 : record.bodyOffset;
    } else {
        worldPose(collider, record.position, record.rotation, record.scale);
        pose = toBullet(record.position, record.rotation);
    }

    // The object and its shapes are kept while the shape and its scale stay the same, so a
    // collider that changes role (a body's trigger when the body comes, static when it goes) or
    // comes back costs no new shapes.
    if (!record.object || record.shapeStale || !(record.builtScale == record.scale)) {
        parts_.clear();
        makeParts(collider, record.scale, parts_);
        // Only a ring consists of several parts here; the other shapes stand alone.
        const bool compound = collider.shape() == ColliderShape::Ring;
        // Shapes of the same kinds (a ring scaled anew, a spare record's) are remade in place.
        if (!record.object || !record.shapes.remake(parts_, compound)) {
            // The object still points to the old shape at this moment; it is constructed anew and
            // given the new root just below, before it returns to the world.
            record.shapes = ShapeSet::make(parts_, compound);
        }
        if (record.object) {
            // The object as a new one would be: it is out of the world and keeps its memory.
            record.object->~btCollisionObject();
            new (record.object.get()) btCollisionObject();
        } else {
            record.object = std::make_unique<btCollisionObject>();
        }
        record.object->setCollisionShape(record.shapes.root.get());
        record.object->setUserPointer(&record.entry);
        record.builtScale = record.scale;
        record.shapeStale = false;
    }

    btCollisionObject& object = *record.object;
    // Written even for a kept object, as its role may have changed since it was last in the world.
    object.setUserIndex(record.isTrigger ? kTriggerMark : 0);
    object.setWorldTransform(pose);
    // A body's trigger is static to Bullet too, so the solver leaves it alone and
    // placeBodyTriggers() moves it.
    int flags = btCollisionObject::CF_STATIC_OBJECT;
    if (record.isTrigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object.setCollisionFlags(flags);
    int group = kStaticGroup;
    int mask = kStaticMask;
    if (record.isTrigger) {
        // Only a trigger that belongs to a body may pair with static colliders, hence the two
        // groups.
        group = record.body != nullptr ? kBodyTriggerGroup : kStaticTriggerGroup;
        mask = record.body != nullptr ? kBodyTriggerMask : kStaticTriggerMask;
    }
    if (!hasRoom()) {
        // Clearing the flag keeps synchronize() from trying again in every step; inWorld stays
        // false, and the other passes skip the object by it.
        record.shapeDirty = false;
        return;
    }
    world_.addCollisionObject(&object, group, mask);
    // Awake for its first sub-step, so that it is tested against sleeping bodies too;
    // settleFreshObjects() then puts a static one to sleep.
    object.forceActivationState(ACTIVE_TAG);
    record.inWorld = true;
    record.shapeDirty = false;
    record.fresh = true;
    freshColliders_.push_back(&record);
}

bool PhysicsWorldBullet::hasRoom() {
    // With 8190 objects present, 8191 is below 8192 and one more is let in; with 8191 present the
    // next is refused. Only the first refusal is logged.
    if (world_.getNumCollisionObjects() + 1 < static_cast<int>(kMaximumObjects)) {
        return true;
    }
    if (!full_) {
        full_ = true;
        Log::error("[physics] more than {} objects: the rest are left out and touch nothing",
                   kMaximumObjects - 1);
    }
    return false;
}

// Takes the object out of the world but keeps it and its shapes in the record for reuse. It may be
// called on a record that has nothing in the world, as both steps test their own flag.
void PhysicsWorldBullet::dropOwnObject(ColliderRecord& record) {
    if (record.fresh) {
        // The list holds bare pointers, so a record must not stay in it when it may be freed or
        // reused.
        std::erase(freshColliders_, &record);
        record.fresh = false;
    }
    if (record.inWorld) {
        world_.removeCollisionObject(record.object.get());
        record.inWorld = false;
    }
}

void PhysicsWorldBullet::detectTeleports() {
    for (auto& record : bodies_) {
        if (!record->body) {
            continue;
        }
        const Transform& transform = record->component->transform();
        const Vec3 position = transform.position();
        const Quat rotation = transform.rotation();
        // The comparison is with the pose last exchanged with Bullet, so any difference means that
        // something else moved the transform.
        if (position == record->writtenPosition && rotation == record->writtenRotation) {
            continue;
        }
        record->body->setWorldTransform(toBullet(position, rotation));
        // For a kinematic body the old interpolation transform is left in place: Bullet turns the
        // difference into a velocity, with which the body pushes what it meets. For other bodies a
        // jump must not look like motion.
        if (!record->component->isKinematic()) {
            record->body->setInterpolationWorldTransform(record->body->getWorldTransform());
        }
        record->body->activate(true);
        record->writtenPosition = position;
        record->writtenRotation = rotation;
    }
}

// ---- Stepping --------------------------------------------------------------------------------

int PhysicsWorldBullet::subStepCount(float dt) const {
    int count = 1;
    for (const auto& record : bodies_) {
        const btRigidBody* body = record->body.get();
        // Kinematic bodies follow their transforms and sleeping ones do not move, so neither asks
        // for sub-steps.
        if (body == nullptr || !body->isActive() || record->component->isKinematic()) {
            continue;
        }
        float speed = body->getLinearVelocity().length();
        if (record->component->useGravity()) {
            // Adds the speed gravity can give within this step, so a body that starts from rest is
            // counted as moving.
            speed += kGravity * dt;
        }
        const float travel =
            (speed + body->getAngularVelocity().length() * record->boundingRadius) * dt;
        const float allowed = record->thickness * (record->component->collisionDetection() ==
                                                           CollisionDetection::Continuous
                                                       ? kContinuousTravel
                                                       : kDiscreteTravel);
        // A body falling at 10 m/s with a thickness of 0.1 and no spin travels (10 + 9.81 * 0.02)
        // * 0.02 = 0.204 in a step of 0.02 s. Discrete allows 0.09, which gives 3 sub-steps;
        // continuous allows 0.05, which gives 5. The most demanding body sets the count for the
        // whole world.
        count = std::max(count, static_cast<int>(std::ceil(travel / allowed)));
    }
    return std::min(count, kMaximumSubSteps);
}

void PhysicsWorldBullet::placeBodyTriggers() {
    for (auto& record : colliders_) {
        if (!record->inWorld || record->body == nullptr || !record->body->body) {
            continue;
        }
        const btRigidBody& body = *record->body->body;
        if (body.isActive()) {
            record->object->setWorldTransform(body.getWorldTransform() * record->bodyOffset);
            // Bullet refreshes the bounds of active objects only, so a trigger that moves has to
            // be awake.
            record->object->forceActivationState(ACTIVE_TAG);
        } else if (!record->fresh) {
            // A trigger sleeps with its body, except when it is fresh: then it stays awake for one
            // sub-step to find what it already overlaps.
            record->object->forceActivationState(ISLAND_SLEEPING);
        }
    }
}

const void* PhysicsWorldBullet::ownerOf(const btCollisionObject& object, int part) {
    const auto& entry = *static_cast<const Entry*>(object.getUserPointer());
    // An entry with a collider belongs to an object of its own, and the part number does not
    // matter: all segments of a ring have the same owner.
    if (entry.collider != nullptr) {
        return entry.collider;
    }
    const auto& owners = entry.body->childOwner;
    return part >= 0 && static_cast<std::size_t>(part) < owners.size() ? owners[part] : nullptr;
}

void PhysicsWorldBullet::gatherTriggerPairs() {
    dispatcher_.forEachOverlap([this](const void* owner0, const void* owner1) {
        auto* first = static_cast<ColliderRecord*>(const_cast<void*>(owner0));
        auto* second = static_cast<ColliderRecord*>(const_cast<void*>(owner1));
        // Ordering by serial gives a pair the same key whichever way round Bullet reports it.
        if (first->serial > second->serial) {
            std::swap(first, second);
        }
        // Serials 3 and 7 give 3 * 2^32 + 7 = 12884901895. A reused record gets a new serial, so
        // its pairs are not mistaken for those of the collider it served before.
        const uint64_t key = (static_cast<uint64_t>(first->serial) << 32) | second->serial;
        currentPairs_.push_back({key, first, second});
    });
}

void PhysicsWorldBullet::settleFreshObjects() {
    for (ColliderRecord* record : freshColliders_) {
        record->fresh = false;
        if (!record->isTrigger) {
            // A collider that appeared or moved may now press on a sleeping body, which would
            // otherwise not react. Triggers do not push, so they wake nobody.
            wakeBodiesTouching(*record->object);
        }
        // A body's trigger is left out here; placeBodyTriggers() makes it follow its body's state.
        if (record->body == nullptr) {
            record->object->forceActivationState(ISLAND_SLEEPING);
        }
    }
    freshColliders_.clear();
}

void PhysicsWorldBullet::wakeBodiesTouching(const btCollisionObject& object) {
    const int count = dispatcher_.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two bounds overlap, even if the shapes do not touch.
        if (manifold->getNumContacts() == 0) {
            continue;
        }
        const btCollisionObject* other = nullptr;
        if (manifold->getBody0() == &object) {
            other = manifold->getBody1();
        } else if (manifold->getBody1() == &object) {
            other = manifold->getBody0();
        }
        if (other == nullptr) {
            continue;
        }
        const auto* entry = static_cast<const Entry*>(other->getUserPointer());
        // An entry without a collider is that of a body itself. A trigger's entry may name a body
        // too, but touching a trigger is no reason to wake it.
        if (entry->collider == nullptr && entry->body != nullptr && entry->body->body) {
            entry->body->body->activate(true);
        }
    }
}

void PhysicsWorldBullet::writeBackPoses() {
    for (auto& record : bodies_) {
        btRigidBody* body = record->body.get();
        // A kinematic body's transform leads and Bullet follows, so it is not written back. A body
        // asleep both before and after the step has not moved, and its transform is left alone.
        if (body == nullptr || record->component->isKinematic() ||
            !(record->wasAwake || body->isActive())) {
            continue;
        }
        const btTransform& pose = body->getWorldTransform();
        Transform& transform = record->component->transform();
        transform.setPosition(toVec3(pose.getOrigin()));
        transform.setRotation(toQuat(pose.getRotation()));
        // Read back, so rounding through a parent does not look like a teleport next step.
        record->writtenPosition = transform.position();
        record->writtenRotation = transform.rotation();
    }
}

void PhysicsWorldBullet::sendReports() {
    for (const Pair& pair : currentPairs_) {
        // The previous list is still sorted by the step that filled it, which the binary search
        // relies on.
        const TriggerPhase phase =
            std::binary_search(previousPairs_.begin(), previousPairs_.end(), pair)
                ? TriggerPhase::Stay
                : TriggerPhase::Enter;
        ColliderRecord& first = *pair.first;
        ColliderRecord& second = *pair.second;
        // A handler may switch either collider off; from then on the pair says nothing more.
        auto send = [&](SceneObject& target, ColliderRecord& other) {
            if (first.active && second.active) {
                engine_.sendTrigger(target, *other.component, phase);
            }
        };
        auto sendSide = [&](ColliderRecord& self, ColliderRecord& other) {
            // Tested before the component is touched, because a collider switched off by a handler
            // may have lost its component.
            if (!first.active || !second.active) {
                return;
            }
            SceneObject& own = self.component->sceneObject();
            send(own, other);
            // Tested again because the report just sent may have switched a collider off. A body
            // on the collider's own object is not told twice.
            if (self.body != nullptr && first.active && second.active &&
                &self.body->component->sceneObject() != &own) {
                send(self.body->component->sceneObject(), other);
            }
        };
        sendSide(first, second);
        sendSide(second, first);
    }
    // This step's pairs become the ones the next step compares with. The other list is cleared at
    // the start of that step, and both keep their memory.
    std::swap(previousPairs_, currentPairs_);
}

}  // namespace quenzo::engine

/*
 * Steps a ring towards a target point at its own height, a little each frame. The first update
 * after an enable only picks the target in SetDirection; later ones move the ring in MoveRing. A
 * wandering leg runs from start to newStart, directly or by way of via as CheckIfOnSameSide
 * decides, and arrivals lead through UpdateMovementPath back to SetDirection with the next
 * quadrant.
 */
#include "gameplay/MovePingPong.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"

#include <algorithm>

namespace quenzo {

using engine::Vec3;

namespace {
// Closer than this (squared) counts as at the point; MoveTranslate lands exactly on its target.
constexpr float kReachedSquared = 1.0e-10f;

// Zero gives NaN, which equals nothing, so a point with x 0 counts as on neither side and its leg
// goes by the via point.
float sign(float value) {
    return value / std::fabs(value);
}

// Quadrants 1, 4 and 6 lie on the positive-x side of the stick, 2, 3 and 5 on the negative.
bool positiveSide(int quadrant) {
    return quadrant == 1 || quadrant == 4 || quadrant == 6;
}

// One entry from the other side is enough to pass: 1,4,6,1,4,6,1,2 is kept, 1,4,6,1,4,6,1,4 is
// drawn again.
bool onOneSide(const std::array<int, 8>& quadrants) {
    const bool first = positiveSide(quadrants.front());
    return std::all_of(quadrants.begin(), quadrants.end(),
                       [first](int quadrant) { return positiveSide(quadrant) == first; });
}
}  // namespace

// Eight uniform draws; a sequence wholly on one side of the stick is drawn again, because its
// legs would never bring the ring over the stick and the ring could never be landed.
void MovePingPong::EnableAI() {
    do {
        for (int& value : quadvalues) {
            value = engine().random().range(1, 7);
        }
    } while (onOneSide(quadvalues));
    // quadCount and cycleCount are not reset, so a new sequence is entered at whatever index
    // quadCount has reached.
    enableAI = true;
}

void MovePingPong::onStart() {
    // This array holds the positive-x quadrants, whatever its name suggests; only the signs of the
    // x values are read later.
    leftDirArr = {dir1 * moveLimit, dir4 * moveLimit, dir6 * moveLimit};
    rightDirArr = {dir2 * moveLimit, dir3 * moveLimit, dir5 * moveLimit};
}

void MovePingPong::onEnable() {
    if (auto* body = getComponent<engine::RigidBody>()) {
        body->setUseGravity(false);
    }
    // Makes the next update read quardent afresh, so a value set after enabling but before that
    // update still counts.
    directionSet = false;
}

void MovePingPong::update() {
    if (!directionSet) {
        SetDirection();
    } else if (moveRing) {
        MoveRing();
    }
}

void MovePingPong::SetDirection() {
    const float y = transform().position().y;
    // Taken before the switch replaces dir, so the previous target becomes the start of the new
    // leg.
    start = {dir.x * moveLimit, y, dir.z * moveLimit};
    switch (quardent) {
        case 1:
            dir = dir1;
            break;
        case 2:
            dir = dir2;
            break;
        case 3:
            dir = dir3;
            break;
        case 4:
            dir = dir4;
            break;
        case 5:
            dir = dir5;
            break;
        case 6:
            dir = dir6;
            break;
        // A quadrant outside 1 to 6, such as the initial 0, keeps the last direction.
        default:
            break;
    }
    newStart = movementLimit = {dir.x * moveLimit, y, dir.z * moveLimit};
    directionSet = true;
    moveRing = true;
    // Cleared so that the next leg is logged even when it is of the same kind as the last.
    loggedLeg_ = Leg::None;
}

void MovePingPong::MoveTranslate(Vec3 dirTowards) {
    const Vec3 position = transform().position();
    const Vec3 toTarget = dirTowards - position;
    const float distance = toTarget.length();
    const float step = speed * engine().time().deltaTime();
    // At speed 5 a frame of 0.02 s moves the ring 0.1 units; a shorter remainder snaps onto the
    // target, which the tight tolerance in reached() relies on.
    if (distance <= step || distance == 0.0f) {
        transform().setPosition(dirTowards);
    } else {
        transform().setPosition(position + toTarget * (step / distance));
    }
}

bool MovePingPong::reached(Vec3 point) const {
    const Vec3 offset = transform().position() - point;
    return Vec3::dot(offset, offset) < kReachedSquared;
}

void MovePingPong::MoveRing() {
    transform().setLocalRotation(engine::Quat::identity());
    if (!enableAI) {
        MoveTranslate(movementLimit);
        if (reached(movementLimit)) {
            // The mirror image through the axis: a target at x 2, z 1 becomes x -2, z -1.
            movementLimit.x = -movementLimit.x;
            movementLimit.z = -movementLimit.z;
            ++cycleCount;
            UpdateMovementPath();
        }
        return;
    }
    if (CheckIfOnSameSide()) {
        logLeg(Leg::SameSide);
        MoveTranslate(newStart);
        if (reached(newStart)) {
            ++cycleCount;
            UpdateMovementPath();
        }
        return;
    }
    const float y = transform().position().y;
    // The point opposite the start, so the way there passes over the stick. It takes the ring's
    // present height, which leaves only x and z to decide whether it is reached.
    via = {-start.x, y, -start.z};
    if (reached(via)) {
        // Stays set after the ring has left the via point; otherwise it would turn back there on
        // the next frame.
        isViaPointReached = true;
    }
    if (!isViaPointReached) {
        logLeg(Leg::ToVia);
        MoveTranslate(via);
        return;
    }
    logLeg(Leg::FromVia);
    MoveTranslate(newStart);
    if (reached(newStart)) {
        ++cycleCount;
        UpdateMovementPath();
        isViaPointReached = false;
    }
}

void MovePingPong::UpdateMovementPath() {
    // Wandering takes a new quadrant only at an even cycleCount. After an odd one the same leg
    // runs again: a same-side leg ends on the next frame, as the ring is already there, while a
    // crossing leg goes out to via and back.
    if (cycleCount % 2 != 0 || !enableAI) {
        return;
    }
    quardent = quadvalues[static_cast<std::size_t>(quadCount % 8)];
    SetDirection();
    ++quadCount;
}

bool MovePingPong::CheckIfOnSameSide() const {
    // Relies on the three entries of an array sharing the sign of their x; mixed signs would make
    // a crossing leg pass for a same-side one.
    const auto sameSide = [this](const std::array<Vec3, 3>& entries) {
        bool matchesStart = false;
        bool matchesNewStart = false;
        for (const Vec3& entry : entries) {
            matchesStart = matchesStart || sign(entry.x) == sign(start.x);
            matchesNewStart = matchesNewStart || sign(entry.x) == sign(newStart.x);
        }
        return matchesStart && matchesNewStart;
    };
    return sameSide(leftDirArr) || sameSide(rightDirArr);
}

// The wandering path is logged when the ring starts a leg, not on every frame of it.
void MovePingPong::logLeg(Leg leg) {
    if (leg == loggedLeg_) {
        return;
    }
    loggedLeg_ = leg;
    switch (leg) {
        case Leg::SameSide:
            engine::Log::info("Start point: ({}, {}, {}) same side, moving to target", start.x,
                              start.y, start.z);
            break;
        case Leg::ToVia:
            engine::Log::info("Start point: ({}, {}, {}) via point: ({}, {}, {}) moving to via",
                              start.x, start.y, start.z, via.x, via.y, via.z);
            break;
        case Leg::FromVia:
            engine::Log::info("Via point reached: ({}, {}, {}) moving to target", via.x, via.y,
                              via.z);
            break;
        case Leg::None:
            break;
    }
}

}  // namespace quenzo

// MovePingPong: moves a ring above the stick until the player drops it.
//
// Plain mode shuttles the ring between a direction's target point and its mirror image through
// the stick's axis. Wandering mode (after EnableAI) walks a sequence of quadrants, detouring
// through the far side when the next target lies across the stick. The controller sets
// `quardent`, adds to `speed`, switches the component on and off and calls EnableAI. Every field
// lives on the ring object and survives its reuse from the pool. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>

namespace quenzo {

class MovePingPong : public engine::Component {
public:
    // Movement speed in world units per second; each placement adds 0.02.
    float speed = 5.0f;
    // Scale from a direction vector to a target point.
    float moveLimit = 2.0f;
    // The direction of each quadrant: 1, 4, 6 on the positive-x side, 2, 3, 5 on the negative.
    engine::Vec3 dir1;
    engine::Vec3 dir2;
    engine::Vec3 dir3;
    engine::Vec3 dir4;
    engine::Vec3 dir5;
    engine::Vec3 dir6;
    // The direction chosen last.
    engine::Vec3 dir;

    int quardent = 0;
    engine::Vec3 movementLimit;
    bool directionSet = false;
    bool moveRing = false;
    std::array<engine::Vec3, 3> leftDirArr{};
    std::array<engine::Vec3, 3> rightDirArr{};
    engine::Vec3 start;
    engine::Vec3 newStart;
    engine::Vec3 via;
    bool isViaPointReached = false;
    int cycleCount = 0;
    bool enableAI = false;
    std::array<int, 8> quadvalues{};
    int quadCount = 0;

    // Draws a new wandering sequence, never one wholly on one side of the stick, and switches
    // wandering mode on for good.
    void EnableAI();

protected:
    void onStart() override;
    void onEnable() override;
    void update() override;

private:
    // Which leg of a wandering move the ring is on, for the debug log.
    enum class Leg { None, SameSide, ToVia, FromVia };

    void SetDirection();
    void MoveRing();
    void MoveTranslate(engine::Vec3 dirTowards);
    void UpdateMovementPath();
    bool CheckIfOnSameSide() const;
    bool reached(engine::Vec3 point) const;
    void logLeg(Leg leg);

    Leg loggedLeg_ = Leg::None;
};

}  // namespace quenzo

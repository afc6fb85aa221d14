#include "app/AutoplayBot.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"
#include "gameplay/MovePingPong.h"
#include "scenes/GameScene.h"

#include <cmath>

namespace quenzo {

using engine::Vec3;

namespace {
// Only a pass this close to the axis is worth a tap: well inside the landing clearance.
constexpr float kAimDistance = 0.5f * GameGeometry::landingClearance;

Vec3 horizontal(Vec3 v) {
    return {v.x, 0.0f, v.z};
}
}  // namespace

AutoplayBot::AutoplayBot(engine::Engine& engine, double errorSeconds)
    : engine_(engine), errorSeconds_(errorSeconds) {}

void AutoplayBot::setEnabled(bool enabled) {
    enabled_ = enabled;
    forgetRing();
}

void AutoplayBot::forgetRing() {
    ring_.reset();
    waitingFor_.reset();
    hasPrevious_ = false;
    tapAt_ = -1.0;
}

void AutoplayBot::tap() {
    engine_.input().pressPointer({0.5f, 0.5f});
    engine_.input().releasePointer();
    ++taps_;
    forgetRing();
}

bool AutoplayBot::outOfPatience(engine::SceneObject& ring, double now) {
    if (waitingFor_.get() != &ring) {
        waitingFor_ = ring;
        waitingSince_ = now;
        return false;
    }
    const double waited = now - waitingSince_;
    if (waited < kPatienceSeconds) {
        return false;
    }
    engine_.trace().write("autoplay",
                          {{"event", "tap_anyway"}, {"ring", ring.name()}, {"waited", waited}});
    waitingFor_.reset();
    return true;
}

void AutoplayBot::pump() {
    GameManager* game = GameManager::gameManagerInstance.get();
    if (!enabled_ || game == nullptr || game->isGameOver) {
        forgetRing();
        return;
    }
    if (engine::SceneObject* countdown = game->gameStartsIn.get();
        countdown != nullptr && countdown->activeSelf()) {
        return;  // taps are not read during the countdown
    }
    engine::SceneObject* ring = game->lastRing.get();
    auto* motion = ring != nullptr ? ring->getComponent<MovePingPong>() : nullptr;
    if (motion == nullptr || !motion->isActiveAndEnabled() || !motion->directionSet) {
        forgetRing();
        return;
    }
    const double now = engine_.time().time();
    if (outOfPatience(*ring, now)) {
        tap();
        return;
    }
    if (tapAt_ >= 0.0) {
        if (now + 1e-9 >= tapAt_) {
            tap();
        }
        return;
    }
    const Vec3 position = horizontal(ring->transform().position());
    if (ring_.get() != ring || !hasPrevious_) {
        ring_ = ring;
        previous_ = position;
        hasPrevious_ = true;
        error_ = errorSeconds_ > 0.0 ? engine_.random().range(-static_cast<float>(errorSeconds_),
                                                              static_cast<float>(errorSeconds_))
                                     : 0.0;
        return;
    }
    // This frame's update moves the ring once more before the drop; predict that step.
    const Vec3 step = position - previous_;
    previous_ = position;
    const float stepSquared = Vec3::dot(step, step);
    if (stepSquared <= 0.0f) {
        return;
    }
    const Vec3 dropped = position + step;
    const float framesToClosest = -Vec3::dot(dropped, step) / stepSquared;
    const float closest = (dropped + step * framesToClosest).length();
    if (closest > kAimDistance) {
        return;
    }
    waitingSince_ = now;
    const double frame = engine_.time().deltaTime();
    const double secondsToClosest = framesToClosest * frame;
    if (error_ < 0.0) {
        // The closest point falls between frames or exactly on one: a pass that is less than
        // half a frame behind still counts, so an error smaller than a frame is never missed.
        if (secondsToClosest >= -frame / 2.0 && secondsToClosest <= -error_ + frame / 2.0) {
            tap();
        }
        return;
    }
    if (std::fabs(framesToClosest) <= 0.5f) {
        if (error_ <= frame / 2.0) {
            tap();
        } else {
            tapAt_ = now + error_;
        }
    }
}

}  // namespace quenzo

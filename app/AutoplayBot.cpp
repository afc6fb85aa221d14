#include "app/AutoplayBot.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Trace.h"
#include "engine/runtime/Engine.h"
#include "gameplay/GameManager.h"
#include "gameplay/MovePingPong.h"
#include "scenes/GameScene.h"

#include <cmath>
#include <numbers>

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
    : AutoplayBot(engine, Timing{Timing::Spread::Uniform, errorSeconds}) {}

// The bot's stream differs from the game's for the same seed.
AutoplayBot::AutoplayBot(engine::Engine& engine, Timing timing, uint64_t seed)
    : engine_(engine), timing_(timing), random_(seed ^ 0x5bd1e9955bd1e995ULL) {}

double AutoplayBot::drawError() {
    if (timing_.seconds <= 0.0) {
        return 0.0;
    }
    engine::Random& random = random_;
    if (timing_.spread == Timing::Spread::Uniform) {
        const auto most = static_cast<float>(timing_.seconds);
        return random.range(-most, most);
    }
    // Box and Muller: two uniform draws give one normal one; 1 - u keeps the logarithm finite.
    const double u = 1.0 - static_cast<double>(random.value());
    const double v = static_cast<double>(random.value());
    return timing_.seconds * std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
}

void AutoplayBot::setEnabled(bool enabled) {
    enabled_ = enabled;
    forgetRing();
}

void AutoplayBot::forgetRing() {
    ring_.reset();
    waitingFor_.reset();
    hasPrevious_ = false;
    tapAt_ = -1.0;
    passed_ = false;
}

void AutoplayBot::tap(double at) {
    if (engine_.trace().isOpen()) {
        engine_.trace().write("autoplay", {{"event", "tap"}, {"at", at}});
    }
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
    if (engine_.trace().isOpen()) {
        engine_.trace().write("autoplay",
                              {{"event", "tap_anyway"}, {"ring", ring.name()}, {"waited", waited}});
    }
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
        tap(now);
        return;
    }
    constexpr double kTimeSlack = 1e-9;
    if (passed_) {
        if (now + kTimeSlack >= tapAt_) {
            tap(tapAt_);
        }
        return;
    }
    const Vec3 position = horizontal(ring->transform().position());
    if (ring_.get() != ring || !hasPrevious_) {
        ring_ = ring;
        previous_ = position;
        hasPrevious_ = true;
        error_ = drawError();
        return;
    }
    // This step's update moves the ring once more before the drop; predict that move.
    const Vec3 step = position - previous_;
    previous_ = position;
    const float stepSquared = Vec3::dot(step, step);
    if (stepSquared <= 0.0f) {
        if (tapAt_ >= 0.0 && now + kTimeSlack >= tapAt_) {
            tap(tapAt_);
        }
        return;
    }
    const Vec3 dropped = position + step;
    const float stepsToClosest = -Vec3::dot(dropped, step) / stepSquared;
    const float closest = (dropped + step * stepsToClosest).length();
    const double stepSeconds = engine_.time().deltaTime();
    // While the pass is ahead (or within half a step behind), aim at it: a tap counts at the
    // step its time falls in, so the tap half a step before the pass drops the ring at the step
    // that ends nearest to it. After the pass the plan stands (a late player still taps).
    if (closest <= kAimDistance && stepsToClosest >= -0.5f) {
        waitingSince_ = now;
        passAt_ = now + stepsToClosest * stepSeconds;
        tapAt_ = passAt_ - stepSeconds / 2.0 + error_;
    } else if (tapAt_ >= 0.0) {
        // Gone by, or turned away before it came (a wandering ring's leg ended short of it).
        if (now + kTimeSlack >= passAt_ - stepSeconds / 2.0) {
            passed_ = true;
        } else {
            tapAt_ = -1.0;
        }
    }
    if (tapAt_ >= 0.0 && now + kTimeSlack >= tapAt_) {
        tap(tapAt_);
    }
}

}  // namespace quenzo

/*
 * Starts path tweens from pending flags and watches the target's x to notice the end of a path.
 * MoveIt builds the three points and MovingPath runs them; CheckIsEndReached raises isEndReached,
 * which update turns into hasToRetrace for the next frame.
 */
#include "gameplay/Movero.h"

#include "engine/core/PathTween.h"
#include "engine/runtime/Engine.h"

#include <cmath>

namespace quenzo {

using namespace engine;

void Movero::onEnable() {
    // Each enable queues the programme again; the path itself starts in the next update.
    isInitiated = true;
}

void Movero::update() {
    const Input& input = service<Input>();
    if (input.keyPressed(Key::Digit1)) {
        MoveIt(dir2, dir6, false);
    }
    if (input.keyPressed(Key::Digit2)) {
        MoveIt(dir6, dir2, false);
    }
    if (isInitiated) {
        isInitiated = false;
        if (quadrant == 1) {
            MoveIt(dir2, dir6, false, false);
        }
        if (quadrant == 2) {
            MoveIt(dir2, dir5, false);
        }
    }
    if (hasToRetrace) {
        hasToRetrace = false;
        if (quadrant == 1) {
            // The recording call swaps the pair, so each retrace reverses the one before. The
            // arguments are copies, which lets the call overwrite retraceFrom and retraceTo while
            // using them.
            MoveIt(retraceFrom, retraceTo, false, false);
        }
        if (quadrant == 2) {
            MoveIt(dir2, dir5, true);
        }
    }
    if (isReset && isEndReached) {
        quadrant = 2;
        isInitiated = true;
        isReset = false;
    }
    SceneObject* moved = ringg.get();
    if (moved == nullptr) {
        return;
    }
    // Near the stick's axis: from here on an end can be recognised.
    const float x = moved->transform().position().x;
    // Without this arming step a return path would end at once: starting at x 2 towards x -2, the
    // target already satisfies 2 >= |-2|.
    if (!std::isnan(x) && std::fabs(x) <= 0.5f) {
        isToCheckIsEndReached = true;
    }
    if (isToCheckIsEndReached) {
        CheckIsEndReached();
    }
    // The retrace block above has already run in this frame, so the way back begins on the next
    // one.
    if (isEndReached) {
        isEndReached = false;
        hasToRetrace = true;
    }
}

void Movero::MoveIt(Vec3 dirA, Vec3 dirB, bool isReversed) {
    SceneObject* moved = ringg.get();
    if (moved == nullptr) {
        return;
    }
    const Vec3 from = isReversed ? dirB : dirA;
    const Vec3 to = isReversed ? dirA : dirB;
    const float y = moved->transform().position().y;
    dir = from;
    // All three points share the target's present height, which keeps the path level.
    midPoint = {0.0f, y, 0.0f};
    MovingPath({{from.x, y, from.z}, midPoint, {to.x, y, to.z}}, "");
    tempEndPoint = {to.x, y, to.z};
}

void Movero::MoveIt(Vec3 dirA, Vec3 dirB, bool isReversed, bool /*isForTest*/) {
    SceneObject* moved = ringg.get();
    if (moved == nullptr) {
        return;
    }
    // Must run first, because it sets the tempEndPoint read below.
    MoveIt(dirA, dirB, isReversed);
    const Vec3 from = isReversed ? dirB : dirA;
    const float y = tempEndPoint.y;
    retraceTo = {from.x, y, from.z};
    retraceFrom = tempEndPoint;
}

void Movero::MovingPath(std::vector<Vec3> dirPathArr, std::string_view /*motionType*/) {
    SceneObject* moved = ringg.get();
    if (moved == nullptr) {
        return;
    }
    TweenRunner& tweens = engine().tweens();
    tweens.cancel(path_);
    path_ = PathTween::moveLocal(
        tweens, *moved, CatmullRomPath(std::move(dirPathArr), kPathResolution), kPathSeconds);
}

void Movero::CheckIsEndReached() {
    SceneObject* moved = ringg.get();
    if (moved == nullptr) {
        return;
    }
    // Only ends on the positive-x side are recognised.
    if (moved->transform().position().x >= std::fabs(tempEndPoint.x)) {
        isEndReached = true;
        // Disarmed until the target comes near the axis again, so one arrival queues one retrace.
        isToCheckIsEndReached = false;
    }
}

}  // namespace quenzo

// Movero: moves a target object along curved three-point paths across the stick's axis.
//
// A path runs from one quadrant's direction point through the axis (at the target's height) to
// another's, over 3.5 seconds; when the end is detected the target goes back along it. The
// directions mean what they mean for the ping-pong motion. Digit keys 1 and 2 start test paths.
// Fields are scene-set; it runs from its enable and frame hooks.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Tween.h"

#include <string_view>
#include <vector>

namespace quenzo {

class Movero : public engine::Component {
public:
    static constexpr float kPathSeconds = 3.5f;
    static constexpr int kPathResolution = 3;

    engine::Ref<engine::SceneObject> ringg;  // the object that is moved
    int quadrant = 1;                        // which path programme runs: 1 or 2
    engine::Vec3 midPoint;                   // the current path's middle, on the stick's axis
    engine::Vec3 dir;                        // the current path's start direction
    engine::Vec3 dir1, dir2, dir3, dir4, dir5, dir6;
    bool isEndReached = false;
    bool isInitiated = false;   // a programme start is pending
    bool isReset = false;       // with isEndReached, switches to programme 2
    bool hasToRetrace = false;  // a return along the path is pending
    bool isToCheckIsEndReached = true;
    engine::Vec3 retraceTo, retraceFrom;  // the path last set by the recording MoveIt
    engine::Vec3 tempEndPoint;            // the current path's end

    void CheckIsEndReached();

protected:
    void onEnable() override;
    void update() override;

private:
    void MoveIt(engine::Vec3 dirA, engine::Vec3 dirB, bool isReversed);
    // The recording variant: also remembers the path so it can be run backwards.
    void MoveIt(engine::Vec3 dirA, engine::Vec3 dirB, bool isReversed, bool isForTest);
    void MovingPath(std::vector<engine::Vec3> dirPathArr, std::string_view motionType);

    // The path motion under way; a new path replaces it rather than fighting it.
    engine::TweenHandle path_;
};

}  // namespace quenzo

// PathTween: moves an object's local position along a CatmullRomPath, through the tween layer.
//
// Motion components call it to start a path; the TweenRunner then advances it by game time in
// the frame's routine phase and ends it when the object is destroyed or the handle cancelled.
// Main thread only.
#pragma once

#include "engine/core/CatmullRomPath.h"
#include "engine/core/Tween.h"

namespace quenzo::engine {

class SceneObject;

class PathTween {
public:
    // Starts at once: from the frame's tween phase on the object follows the path from its
    // start and reaches the end after `seconds`.
    static TweenHandle moveLocal(TweenRunner& tweens, SceneObject& object, CatmullRomPath path,
                                 float seconds, Easing easing = Easing::Linear);
};

}  // namespace quenzo::engine

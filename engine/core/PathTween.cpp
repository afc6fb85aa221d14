/*
 * The tween's callback owns the path and holds the object through a Ref, which it checks at every
 * step before setting the position from the progress.
 */
#include "engine/core/PathTween.h"

#include "engine/core/SceneObject.h"

namespace quenzo::engine {

TweenHandle PathTween::moveLocal(TweenRunner& tweens, SceneObject& object, CatmullRomPath path,
                                 float seconds, Easing easing) {
    Ref<SceneObject> target(object);
    return tweens.run(object, seconds, easing, [target, path = std::move(path)](float progress) {
        if (SceneObject* moved = target.get()) {
            moved->transform().setLocalPosition(path.at(progress));
        }
    });
}

}  // namespace quenzo::engine

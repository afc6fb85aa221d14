// claimKeptInstance: the rule of the components there is one of per run and that outlive their
// scene (the advertising controllers, the consent gate, the remote configuration, the promotion
// cache).
//
// Called from onCreate. The first of its kind becomes `instance` and its object is kept across
// scene loads; a copy made later (its scene loaded again) destroys its own object, leaves
// `instance` alone and gets false, and should then do nothing more. Main thread only.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/World.h"

namespace quenzo::engine {

template <typename T>
bool claimKeptInstance(Ref<T>& instance, T& self) {
    if (instance && instance.get() != &self) {
        self.engine().destroy(self.sceneObject());
        return false;
    }
    instance = &self;
    self.engine().keepAcrossScenes(self.sceneObject());
    return true;
}

}  // namespace quenzo::engine

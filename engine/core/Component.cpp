/*
 * Reaches the world through the owner, so owner_ must be set before these calls, and decides when
 * onEnable and onDisable run. The wanted state is compared with the last one announced, so the two
 * hooks strictly alternate however often a refresh is asked for.
 */
#include "engine/core/Component.h"

#include "engine/core/Guarded.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace quenzo::engine {

Transform& Component::transform() const {
    return owner_->transform();
}

World& Component::engine() const {
    return owner_->engine();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) {
        return;
    }
    enabled_ = enabled;
    refreshEnabledState();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && !destroyed_ && owner_->activeInHierarchy();
}

void Component::refreshEnabledState() {
    bool wanted =
        enabled_ && !destroyRequested_ && created_ && owner_->awake_ && owner_->activeInHierarchy();
    if (wanted == enabledState_) {
        return;
    }
    // Stored before the hook runs, so an onEnable that disables its own component gets its
    // onDisable once, nested inside the call.
    enabledState_ = wanted;
    if (wanted) {
        guarded("onEnable", [&] { onEnable(); });
    } else {
        guarded("onDisable", [&] { onDisable(); });
    }
}

RoutineHandle Component::startRoutine(Routine routine) {
    // A component whose destruction is only requested can still start routines; the refusal begins
    // once destroyed_ is set.
    if (destroyed_) {
        return {};
    }
    return engine().routines().start(this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    engine().routines().stop(handle);
}

void Component::stopAllRoutines() {
    engine().routines().stopAll(this);
}

}  // namespace quenzo::engine

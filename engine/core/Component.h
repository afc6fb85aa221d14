// Component: a behaviour attached to a scene object.
//
// The engine calls a component at fixed moments, all on the main thread:
//
//   onCreate     once, when its object is first active in the hierarchy (also while the
//                component itself is disabled). Objects built by a scene or a template get it
//                after the whole build, so fields set by the builder are already in place.
//   onEnable     each time it becomes enabled while its object is active in the hierarchy.
//   onStart      once, before its first update (in the frame's update phase).
//   update       every frame while enabled and its object is active in the hierarchy.
//   onDisable    each time it stops being enabled-and-active (also just before onDestroy).
//   onDestroy    once, when it or its object is destroyed (at the end of the frame).
//   onTriggerEnter / onTriggerStay
//                from the physics step: the first step of an overlap, then every later step of
//                it. Sent to every component of an active object, enabled or not, so a disabled
//                behaviour can switch itself on in response.
//   onFocus / onPause
//                the application gained or lost focus / was paused or resumed; broadcast to every
//                live component.
//
// Components made during a frame get onCreate/onEnable at once (when their object is active) and
// onStart before their first update, on the next frame's update phase at the latest.
//
// Routines (see Routine.h) run on a component and stop when it is destroyed. The run's services
// (preferences, settings, the servers, the SDK services, ...) are reached with service<T>() (see
// Services.h): the one way to them, with an error at once when the run lacks one.
#pragma once

#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

#include <vector>

namespace quenzo::engine {

class Collider;
class World;
class SceneObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    SceneObject& sceneObject() const { return *owner_; }
    Transform& transform() const;
    // The world this component lives in: objects, time, routines, the trace and the services.
    World& engine() const;
    // The run's service of type T; throws MissingService (after an "[engine]" error line) when
    // the run does not provide it. Defined in World.h.
    template <typename T>
    T& service() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // Enabled and its object active in the hierarchy: the state in which it updates.
    bool isActiveAndEnabled() const;
    // Destroy was requested for it or its object; it goes at the end of the frame.
    bool isDestroyed() const { return destroyRequested_; }

    // Shorthands for the owner's lookups.
    template <typename T>
    T* getComponent() const;

    // Routines on this component. The code before the routine's first wait runs inside this call.
    RoutineHandle startRoutine(Routine routine);
    void stopRoutine(RoutineHandle handle);
    void stopAllRoutines();

protected:
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onStart() {}
    virtual void update() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter(Collider& /*other*/) {}
    virtual void onTriggerStay(Collider& /*other*/) {}
    virtual void onFocus(bool /*hasFocus*/) {}
    virtual void onPause(bool /*paused*/) {}

private:
    friend class SceneObject;
    friend class World;

    // Runs onEnable/onDisable when the enabled-and-active state changed.
    void refreshEnabledState();

    SceneObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledState_ = false;  // onEnable has run and onDisable not yet
    bool destroyRequested_ = false;
    bool destroyed_ = false;
};

}  // namespace quenzo::engine

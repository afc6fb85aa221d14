// Engine: owns the scene graph and the services, and runs the frame.
//
// One Engine per process run (tests make one per test). The runner (window or headless) calls
// frame() with the real time the frame took; everything else happens inside it. Main thread only,
// except post() on the main-thread queue and the external-work counter.
//
// One frame, in this order:
//   1. events: input, window focus/minimise, calls queued for the main thread, per-frame pumps
//   2. physics: fixed 0.02 s steps for the scaled time accumulated, trigger reports
//   3. onStart for components that have not started, then update for all
//   4. routines that are due, then tweens
//   5. render, then end-of-frame waits
//   6. deferred destroys, physics-body removals, a requested scene load, end-of-frame hooks
#pragma once

#include "engine/audio/AudioDevice.h"
#include "engine/core/ExternalWork.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Tween.h"
#include "engine/input/Input.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class Collider;
class EventSource;
class PhysicsWorld;
class Renderer;

enum class TriggerPhase { Enter, Stay };

class Engine {
public:
    explicit Engine(uint64_t seed = 1);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- Services -------------------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    // A second stream from the same seed for what only changes the look (background tints, ...),
    // so a visual effect never shifts the draws the game plays with, whatever the frame rate.
    Random& presentationRandom() { return presentationRandom_; }
    Input& input() { return input_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TweenRunner& tweens() { return tweens_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    PhysicsWorld& physics() { return *physics_; }
    AudioDevice& audio() { return *audio_; }

    void setAudioDevice(std::unique_ptr<AudioDevice> device);
    void setRenderer(Renderer* renderer) { renderer_ = renderer; }
    Renderer* renderer() const { return renderer_; }
    void setEventSource(EventSource* source) { eventSource_ = source; }
    EventSource* eventSource() const { return eventSource_; }
    // Called every frame in the event phase (HTTP transfers, SDK simulations, ...).
    void addFramePump(std::function<void()> pump) { framePumps_.push_back(std::move(pump)); }
    // Called at the very end of every frame (the preferences flush, ...).
    void addEndOfFrameHook(std::function<void()> hook) {
        endOfFrameHooks_.push_back(std::move(hook));
    }

    // Work in flight outside the frame loop (a transfer, a worker task). A headless run paces
    // itself to the wall clock while any is in flight. Any thread.
    const ExternalWork& externalWork() const { return externalWork_; }

    // ---- Objects --------------------------------------------------------------------------
    SceneObject& createObject(std::string name, SceneObject* parent = nullptr);
    // A copy of the template: built first, then woken as a whole.
    SceneObject& instantiate(const Template& recipe, SceneObject* parent = nullptr);
    // Deferred to the end of the frame, children included.
    void destroy(SceneObject& object);
    void destroy(Component& component);
    // The object's root survives scene loads from now on.
    void keepAcrossScenes(SceneObject& object);

    // An active object with this name; null when none.
    SceneObject* find(std::string_view name) const;
    // Every active object with this tag, in creation order.
    std::vector<SceneObject*> findAllWithTag(std::string_view tag) const;
    // The first live component of type T on an active object.
    template <typename T>
    T* findComponent() const;
    // Every live component of type T on an active object, in creation order. Clears `out` first
    // and reuses its storage, so a per-frame caller (the renderer) does not allocate.
    template <typename T>
    void findComponents(std::vector<T*>& out) const;
    std::size_t objectCount() const { return objects_.size(); }

    // While a build scope is open, new objects wait with their lifecycle until it closes: scene
    // builders and template builds set every field before anything runs.
    class BuildScope {
    public:
        explicit BuildScope(Engine& engine);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        Engine& engine_;
    };

    // ---- Frame ----------------------------------------------------------------------------
    void frame(double realDeltaSeconds);
    // Carries out a requested scene load now; the runner uses it for the first scene.
    void loadPendingScene();

    // Application focus and pause, broadcast to every live component.
    void sendFocus(bool hasFocus);
    void sendPause(bool paused);
    // The physics side: trigger reports to every component of `target`.
    void sendTrigger(SceneObject& target, Collider& other, TriggerPhase phase);

private:
    friend class SceneObject;
    friend class Component;

    void registerComponent(Component& component);
    void pumpEvents();
    void stepPhysics();
    void startAndUpdate();
    void finishFrame();
    void processDestroys();
    void teardown(SceneObject& object);
    void teardown(Component& component);
    void loadScene(int index);

    Time time_;
    Random random_;
    Random presentationRandom_;
    Input input_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    TweenRunner tweens_;
    MainThreadQueue mainThread_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<AudioDevice> audio_;
    Renderer* renderer_ = nullptr;
    EventSource* eventSource_ = nullptr;
    std::vector<std::function<void()>> framePumps_;
    std::vector<std::function<void()>> endOfFrameHooks_;
    ExternalWork externalWork_;

    std::vector<std::shared_ptr<SceneObject>> objects_;
    // Every component in creation order, for the update loop; compacted at the end of a frame.
    std::vector<Component*> components_;
    std::vector<Ref<SceneObject>> pendingWake_;
    int buildDepth_ = 0;
    bool destroysPending_ = false;
    double physicsAccumulator_ = 0.0;
};

template <typename T>
T* Engine::findComponent() const {
    for (Component* component : components_) {
        if (auto* match = dynamic_cast<T*>(component);
            match && !component->destroyed_ && component->owner_->activeInHierarchy()) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
void Engine::findComponents(std::vector<T*>& out) const {
    out.clear();
    for (Component* component : components_) {
        if (auto* match = dynamic_cast<T*>(component);
            match && !component->destroyed_ && component->owner_->activeInHierarchy()) {
            out.push_back(match);
        }
    }
}

}  // namespace quenzo::engine

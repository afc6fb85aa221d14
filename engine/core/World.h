// World: the scene graph, the component lifecycle and the run's services, as components see it.
//
// Every component reaches it through engine(): objects (create, instantiate, find, destroy),
// time, the seeded random streams, routines, tweens, the main-thread queue, scenes, the trace and
// the service registry. The runtime's Engine is a World that also owns the servers (input,
// physics, audio, the pointer dispatch) and runs the frame (engine/runtime/Engine.h); this part
// knows none of them, so every engine module can build on it. Main thread only, except post() on
// the main-thread queue and the external-work counter.
//
// Order of creation and destruction (one per run; tests make one per test):
//   created   trace, time and random, queues and routines; then the Engine's servers and the
//             services the app provides, in the order they are provided (see Services.h);
//   destroyed scene objects first (their onDisable/onDestroy still reach every service), then
//             the services in reverse order of provision, then the servers, then the rest.
#pragma once

#include "engine/core/ExternalWork.h"
#include "engine/core/HookList.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Services.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/Trace.h"
#include "engine/core/Tween.h"
#include "engine/core/WorkerPool.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class Collider;

enum class TriggerPhase { Enter, Stay };

class World {
public:
    explicit World(uint64_t seed = 1);
    virtual ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- The run's own parts ---------------------------------------------------------------
    Time& time() { return time_; }
    const Time& time() const { return time_; }
    Random& random() { return random_; }
    // A second stream from the same seed for what only changes the look (background tints, ...),
    // so a visual effect never shifts the draws the game plays with, whatever the frame rate.
    Random& presentationRandom() { return presentationRandom_; }
    SceneManager& scenes() { return scenes_; }
    RoutineScheduler& routines() { return routines_; }
    TweenRunner& tweens() { return tweens_; }
    MainThreadQueue& mainThread() { return mainThread_; }
    // The run's record; writes nothing until the app opens a file.
    Trace& trace() { return trace_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }

    // Called every frame in the event phase (HTTP transfers, SDK simulations, ...), until the
    // subscription goes.
    [[nodiscard]] Subscription addFramePump(std::function<void()> pump) {
        return framePumps_.add(std::move(pump));
    }
    // Called at the very end of every frame (the preferences flush, ...), until the subscription
    // goes.
    [[nodiscard]] Subscription addEndOfFrameHook(std::function<void()> hook) {
        return endOfFrameHooks_.add(std::move(hook));
    }

    // Work in flight outside the frame loop (a transfer, a worker task). A headless run paces
    // itself to the wall clock while any is in flight. Any thread.
    const ExternalWork& externalWork() const { return externalWork_; }
    // The run's worker threads (WorkerTask), joined when the world goes.
    WorkerPool& workers() { return workers_; }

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
        explicit BuildScope(World& world);
        ~BuildScope();
        BuildScope(const BuildScope&) = delete;
        BuildScope& operator=(const BuildScope&) = delete;

    private:
        World& world_;
    };

    // Carries out a requested scene load now; the runner uses it for the first scene.
    void loadPendingScene();

    // Application focus and pause, broadcast to every live component.
    void sendFocus(bool hasFocus);
    void sendPause(bool paused);
    // The physics side: trigger reports to every component of `target`.
    void sendTrigger(SceneObject& target, Collider& other, TriggerPhase phase);

protected:
    // The frame's pieces that live here; the Engine's frame calls them in its phases.
    void beginFrame(double realDeltaSeconds);
    void runFramePumps() { framePumps_.run("frame pump"); }
    void startAndUpdate();
    void resumeRoutinesAndTweens();
    void resumeEndOfFrame() { routines_.resumeEndOfFrame(); }
    void finishFrame();
    // Tears every object down now; the Engine's destructor calls it while its servers live.
    void destroyAllObjects();
    // After deferred destroys: where a server lets removed parts go (physics bodies).
    virtual void afterDestroys() {}

private:
    friend class SceneObject;
    friend class Component;

    void registerComponent(Component& component);
    void processDestroys();
    void teardown(SceneObject& object);
    void teardown(Component& component);
    void loadScene(int index);

    Trace trace_;
    Time time_;
    Random random_;
    Random presentationRandom_;
    SceneManager scenes_;
    RoutineScheduler routines_;
    TweenRunner tweens_;
    MainThreadQueue mainThread_;
    HookList framePumps_;
    HookList endOfFrameHooks_;
    ExternalWork externalWork_;
    WorkerPool workers_;
    Services services_;

    std::vector<std::shared_ptr<SceneObject>> objects_;
    // Every component in creation order, for the update loop; compacted at the end of a frame.
    std::vector<Component*> components_;
    std::vector<Ref<SceneObject>> pendingWake_;
    int buildDepth_ = 0;
    bool destroysPending_ = false;
};

template <typename T>
T* World::findComponent() const {
    for (Component* component : components_) {
        if (auto* match = dynamic_cast<T*>(component);
            match && !component->destroyed_ && component->owner_->activeInHierarchy()) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
void World::findComponents(std::vector<T*>& out) const {
    out.clear();
    for (Component* component : components_) {
        if (auto* match = dynamic_cast<T*>(component);
            match && !component->destroyed_ && component->owner_->activeInHierarchy()) {
            out.push_back(match);
        }
    }
}

template <typename T>
T& Component::service() const {
    return engine().services().get<T>();
}

}  // namespace quenzo::engine

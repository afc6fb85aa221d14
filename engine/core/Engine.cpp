/*
 * Runs the world frame by frame and manages its objects from creation to removal. frame() passes
 * control through events, physics, behaviours, routines, drawing and structural changes, each step
 * reading what the earlier ones left. objects_ holds shared pointers, while components_ lists raw
 * component pointers that loops walk by index, because a callback may append to it. destroy() only
 * sets flags; processDestroys() acts on them when a frame ends, a scene loads or the engine goes
 * away. New objects wake at once, or together when the outermost BuildScope closes.
 */
#include "engine/core/Engine.h"

#include "engine/core/EventSource.h"
#include "engine/core/Guarded.h"
#include "engine/core/Log.h"
#include "engine/core/Trace.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Renderer.h"

namespace quenzo::engine {

namespace {
// Teardown callbacks may destroy more; this bounds a chain that never settles.
constexpr int kMaximumDestroyRounds = 16;
}  // namespace

// time_ is declared before routines_, so it is already constructed when routines_ receives it. The
// physics world is created in the body, once all members it could reach through the engine exist.
// XOR with a nonzero constant keeps the two random streams from sharing a seed.
Engine::Engine(uint64_t seed)
    : random_(seed),
      presentationRandom_(seed ^ 0x9e3779b97f4a7c15ULL),
      routines_(time_),
      audio_(std::make_unique<NullAudioDevice>()) {
    physics_ = createPhysicsWorld(*this);
}

Engine::~Engine() {
    // Tear the world down while the services it may call are still here.
    for (auto& object : objects_) {
        // Set directly on the whole list, objects kept across scenes included, so no walk through
        // the children is needed.
        object->destroyRequested_ = true;
    }
    destroysPending_ = true;
    processDestroys();
    physics_->applyRemovals();
    // Released in the body, before any member is destroyed, so the engine it was created with is
    // still whole.
    physics_.reset();
}

void Engine::setAudioDevice(std::unique_ptr<AudioDevice> device) {
    // Null installs a NullAudioDevice, so audio_ is never empty and audio() can dereference it
    // without a check.
    audio_ = device ? std::move(device) : std::make_unique<NullAudioDevice>();
}

// ---- Objects ---------------------------------------------------------------------------------

SceneObject& Engine::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    // Taken before the move empties the local pointer. It stays valid when objects_ reallocates,
    // because the vector holds pointers and not the objects.
    SceneObject& created = *object;
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        created.transform().setParent(&parent->transform(), false);
    }
    created.refreshActive();
    if (buildDepth_ > 0) {
        pendingWake_.emplace_back(created);
    } else {
        created.wake();
    }
    return created;
}

// The root comes back even when the build throws or no function is set: the problem is logged, and
// the closing scope still handles what was created. Without an outer scope the object has been
// woken by the time the caller gets it.
SceneObject& Engine::instantiate(const Template& recipe, SceneObject* parent) {
    BuildScope scope(*this);
    SceneObject& root = createObject(recipe.name(), parent);
    if (recipe.isSet()) {
        guarded("template build", [&] { recipe.build(root); });
    } else {
        Log::error("[engine] template '{}' has no build function", recipe.name());
    }
    return root;
}

Engine::BuildScope::BuildScope(Engine& engine) : engine_(engine) {
    ++engine_.buildDepth_;
}

// Scopes nest through the counter: an instantiate() inside a scene build takes buildDepth_ from 1
// to 2, and closing it returns to 1 and wakes nothing. Only the step from 1 to 0 wakes the queue.
Engine::BuildScope::~BuildScope() {
    if (--engine_.buildDepth_ > 0) {
        return;
    }
    // Waking may build more (a component that instantiates on creation); take them in turn.
    for (std::size_t i = 0; i < engine_.pendingWake_.size(); ++i) {
        if (SceneObject* object = engine_.pendingWake_[i].get()) {
            object->wake();
        }
    }
    engine_.pendingWake_.clear();
}

void Engine::destroy(SceneObject& object) {
    if (object.destroyRequested_) {
        return;
    }
    // From here find(), findAllWithTag() and sendTrigger() pass over the object, but its
    // components go on updating until the destroys are processed. The early return above keeps a
    // repeated request from walking the subtree again.
    object.destroyRequested_ = true;
    destroysPending_ = true;
    for (Transform* child : object.transform().children()) {
        destroy(child->sceneObject());
    }
}

void Engine::destroy(Component& component) {
    // Takes this component alone; its object and sibling components stay.
    component.destroyRequested_ = true;
    destroysPending_ = true;
}

// Only the root carries the flag, because loadScene() climbs to each object's root before testing
// it. Marking a leaf therefore keeps its whole tree. If that root later gets a parent, the flag of
// the new root decides.
void Engine::keepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    root->keptAcrossScenes_ = true;
}

// With duplicate names the earliest created object wins, as objects_ keeps creation order.
SceneObject* Engine::find(std::string_view name) const {
    for (const auto& object : objects_) {
        if (object->activeInHierarchy_ && !object->destroyRequested_ && object->name_ == name) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> Engine::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects_) {
        if (object->activeInHierarchy_ && !object->destroyRequested_ && object->tag_ == tag) {
            found.push_back(object.get());
        }
    }
    return found;
}

void Engine::registerComponent(Component& component) {
    components_.push_back(&component);
}

// ---- Frame -----------------------------------------------------------------------------------

void Engine::frame(double realDeltaSeconds) {
    time_.advance(realDeltaSeconds);
    Trace::instance().setClock(time_.realtimeSinceStartup(), time_.frameCount());

    // 1. Outside events come first so everything after sees this frame's input and callbacks.
    pumpEvents();

    // 2. Physics before the update loop: a landing reported here is seen by this frame's updates.
    stepPhysics();

    // 3. Behaviours: starts for the newcomers, then one update each.
    startAndUpdate();

    // 4. Routines after updates, so a routine sees the state this frame's updates left.
    routines_.resumeDue();
    tweens_.advance(time_.deltaTime());

    // 5. Draw what the frame produced; end-of-frame waits resume once it is on screen.
    if (renderer_ != nullptr) {
        renderer_->render(*this);
    }
    routines_.resumeEndOfFrame();

    // 6. Structural changes last, when nothing is iterating over the world.
    finishFrame();
}

void Engine::pumpEvents() {
    input_.beginFrame();
    if (eventSource_ != nullptr) {
        eventSource_->pumpEvents(*this);
    }
    mainThread_.drain();
    for (auto& pump : framePumps_) {
        guarded("frame pump", pump);
    }
}

void Engine::stepPhysics() {
    physicsAccumulator_ += time_.deltaTime();
    // The frame time is already clamped, so this loop runs a bounded number of steps.
    constexpr double kStepEpsilon = 1e-9;
    // The remainder carries over: with 0.02 s steps, 0.05 s runs two steps and keeps 0.01 s, so
    // another 0.05 s runs three and leaves about nothing. The epsilon counts a remainder that
    // rounding left just short of a step as a whole one, so the accumulator can end a hair below
    // zero.
    while (physicsAccumulator_ + kStepEpsilon >= Time::kFixedDeltaTime) {
        physicsAccumulator_ -= Time::kFixedDeltaTime;
        physics_->step(static_cast<float>(Time::kFixedDeltaTime));
    }
}

void Engine::startAndUpdate() {
    // Components added during this phase wait for the next frame.
    const std::size_t count = components_.size();
    // All starts finish before the first update, so an update can rely on the other enabled
    // components of this count having had their onStart call. A disabled one is started in the
    // first frame that finds it enabled.
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (!component->started_ && component->enabledState_ && !component->destroyed_) {
            // Set before the call, so an onStart that throws is logged once and not tried again
            // next frame.
            component->started_ = true;
            guarded("onStart", [&] { component->onStart(); });
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        // Tested at its turn, so a component that an earlier update disabled is skipped in this
        // same pass.
        if (component->started_ && component->enabledState_ && !component->destroyed_) {
            guarded("update", [&] { component->update(); });
        }
    }
}

void Engine::finishFrame() {
    processDestroys();
    physics_->applyRemovals();
    loadPendingScene();
    // Hooks run after a scene load and so already see the new scene's objects.
    for (auto& hook : endOfFrameHooks_) {
        guarded("end-of-frame hook", hook);
    }
}

void Engine::loadPendingScene() {
    // One request is taken per call; a load requested while the new scene builds waits for the
    // next call.
    if (std::optional<int> index = scenes_.takePending()) {
        loadScene(*index);
    }
}

void Engine::loadScene(int index) {
    for (auto& object : objects_) {
        SceneObject* root = object.get();
        while (root->parent() != nullptr) {
            root = root->parent();
        }
        if (!root->keptAcrossScenes_) {
            // This only marks, so objects_ does not change under the loop.
            destroy(*object);
        }
    }
    // The old scene goes before setActive(), so its onDisable and onDestroy callbacks still run
    // with the old scene active.
    processDestroys();
    physics_->applyRemovals();

    scenes_.setActive(index);
    const std::string name = scenes_.activeSceneName();
    {
        // The inner block closes the scope, and so wakes the new objects, before the load is
        // reported.
        BuildScope scope(*this);
        guarded("scene build", [&] { scenes_.scene(index).builder(*this); });
    }
    Log::info("[scene] loaded '{}' (index {})", name, index);
    Trace::instance().write("scene", {{"event", "loaded"}, {"name", name}, {"index", index}});
}

void Engine::processDestroys() {
    // A destroy requested by a callback sets destroysPending_ again and leads to another round. If
    // the limit is reached, the flag stays set and the next call carries on.
    for (int round = 0; destroysPending_ && round < kMaximumDestroyRounds; ++round) {
        destroysPending_ = false;
        // Objects first (taking their components along), then lone components.
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            if (objects_[i]->destroyRequested_) {
                teardown(*objects_[i]);
            }
        }
        for (std::size_t i = 0; i < objects_.size(); ++i) {
            SceneObject& object = *objects_[i];
            for (std::size_t c = 0; c < object.components_.size(); ++c) {
                Component& component = *object.components_[c];
                if (component.destroyRequested_ && !component.destroyed_) {
                    teardown(component);
                }
            }
        }
        // Release: weak handles read empty from here on.
        std::erase_if(components_, [](Component* c) { return c->destroyed_; });
        for (auto& object : objects_) {
            std::erase_if(object->components_, [](const auto& c) { return c->destroyed_; });
        }
        std::erase_if(objects_, [](const auto& o) { return o->destroyRequested_; });
    }
}

void Engine::teardown(SceneObject& object) {
    for (std::size_t c = 0; c < object.components_.size(); ++c) {
        Component& component = *object.components_[c];
        component.destroyRequested_ = true;
        if (!component.destroyed_) {
            teardown(component);
        }
    }
    object.activeInHierarchy_ = false;
    if (Transform* parent = object.transform_.parent_) {
        // Needed when the parent survives: its children_ would otherwise keep a pointer to a
        // released transform.
        std::erase(parent->children_, &object.transform_);
        object.transform_.parent_ = nullptr;
    }
    // Children are only unlinked here. Those that destroy() marked get their own teardown from
    // processDestroys().
    for (Transform* child : object.transform_.children_) {
        child->parent_ = nullptr;
    }
    object.transform_.children_.clear();
}

void Engine::teardown(Component& component) {
    component.refreshEnabledState();  // runs onDisable when it was enabled
    if (component.created_) {
        guarded("onDestroy", [&] { component.onDestroy(); });
    }
    // Comes after onDestroy, so routines that the callback itself started for this component are
    // stopped too.
    routines_.stopAll(&component);
    component.destroyed_ = true;
}

// Disabled components are told as well, since enabledState_ is not tested. Components added by a
// callback lie beyond the count and miss this broadcast.
void Engine::sendFocus(bool hasFocus) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->created_ && !component->destroyed_) {
            guarded("onFocus", [&] { component->onFocus(hasFocus); });
        }
    }
}

void Engine::sendPause(bool paused) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->created_ && !component->destroyed_) {
            guarded("onPause", [&] { component->onPause(paused); });
        }
    }
}

void Engine::sendTrigger(SceneObject& target, Collider& other, TriggerPhase phase) {
    if (!target.activeInHierarchy_ || target.destroyRequested_) {
        return;
    }
    // The target is tested once, on entry: if a callback requests its destruction, the remaining
    // components still get this report. The size is read on each pass because a callback may add
    // components.
    for (std::size_t i = 0; i < target.components_.size(); ++i) {
        Component& component = *target.components_[i];
        if (component.destroyed_ || !component.created_) {
            continue;
        }
        if (phase == TriggerPhase::Enter) {
            guarded("onTriggerEnter", [&] { component.onTriggerEnter(other); });
        } else {
            guarded("onTriggerStay", [&] { component.onTriggerStay(other); });
        }
    }
}

}  // namespace quenzo::engine

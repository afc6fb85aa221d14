/*
 * Owns the scene objects and drives their components from creation to release. createObject()
 * wakes an object at once, or leaves it in pendingWake_ while a BuildScope is open. Destruction
 * has two steps: destroy() only sets flags, and processDestroys() later runs the callbacks, cuts
 * the links and frees the memory. objects_ holds the ownership while components_ is a flat list of
 * raw pointers for the broadcasts, so both must be swept together. A scene load joins the two
 * paths, clearing the old objects before it builds the new ones.
 */
#include "engine/core/World.h"

#include "engine/core/Guarded.h"
#include "engine/core/Log.h"

namespace quenzo::engine {

namespace {
// Teardown callbacks may destroy more; this bounds a chain that never settles.
constexpr int kMaximumDestroyRounds = 16;
}  // namespace

// trace_ and time_ are declared ahead of scenes_ and routines_, so they are already constructed
// when passed here.
World::World(uint64_t seed)
    : random_(seed),
      presentationRandom_(seed ^ 0x9e3779b97f4a7c15ULL),
      scenes_(trace_),
      routines_(time_) {}

World::~World() {
    // A derived class is already gone at this point, so afterDestroys() resolves to the empty
    // version in World. A class that overrides it has to call destroyAllObjects() from its own
    // destructor.
    destroyAllObjects();
    services_.clear();
}

void World::destroyAllObjects() {
    // Marks objects kept across scenes as well; that flag matters only to loadScene().
    for (auto& object : objects_) {
        object->destroyRequested_ = true;
    }
    destroysPending_ = true;
    processDestroys();
    afterDestroys();
}

// ---- Objects ---------------------------------------------------------------------------------

SceneObject& World::createObject(std::string name, SceneObject* parent) {
    auto object = std::make_shared<SceneObject>(*this, std::move(name));
    // The object lives on the heap, so this reference stays valid when objects_ grows.
    SceneObject& created = *object;
    objects_.push_back(std::move(object));
    if (parent != nullptr) {
        // Passing false leaves the local values alone, so the new object starts at its parent's
        // pose instead of at the world origin.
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

SceneObject& World::instantiate(const Template& recipe, SceneObject* parent) {
    BuildScope scope(*this);
    SceneObject& root = createObject(recipe.name(), parent);
    if (recipe.isSet()) {
        guarded("template build", [&] { recipe.build(root); });
    } else {
        // The caller still gets a valid object, bare but for its name and parent.
        Log::error("[engine] template '{}' has no build function", recipe.name());
    }
    return root;
}

World::BuildScope::BuildScope(World& world) : world_(world) {
    ++world_.buildDepth_;
}

World::BuildScope::~BuildScope() {
    // Only the outermost scope wakes anything. An instantiate() inside a scene build takes the
    // depth from 1 to 2 and back to 1, so its objects wait for the scene's own scope to close.
    if (--world_.buildDepth_ > 0) {
        return;
    }
    // Waking may build more (a component that instantiates on creation); take them in turn.
    for (std::size_t i = 0; i < world_.pendingWake_.size(); ++i) {
        // The entries are weak, so an object released while it waited is skipped.
        if (SceneObject* object = world_.pendingWake_[i].get()) {
            object->wake();
        }
    }
    world_.pendingWake_.clear();
}

void World::destroy(SceneObject& object) {
    // Stops a repeated request from walking the subtree again.
    if (object.destroyRequested_) {
        return;
    }
    object.destroyRequested_ = true;
    destroysPending_ = true;
    // Marking leaves the hierarchy untouched, so the list of children can be iterated while
    // recursing.
    for (Transform* child : object.transform().children()) {
        destroy(child->sceneObject());
    }
}

void World::destroy(Component& component) {
    component.destroyRequested_ = true;
    destroysPending_ = true;
}

void World::keepAcrossScenes(SceneObject& object) {
    SceneObject* root = &object;
    while (root->parent() != nullptr) {
        root = root->parent();
    }
    // The flag sits on the root of this moment. loadScene() looks up the root again, so an object
    // later moved under another root follows that root's flag.
    root->keptAcrossScenes_ = true;
}

SceneObject* World::find(std::string_view name) const {
    for (const auto& object : objects_) {
        // An object marked by destroy() is passed over at once, though it exists until the
        // destroys are processed. Among equal names the earliest created wins.
        if (object->activeInHierarchy_ && !object->destroyRequested_ && object->name_ == name) {
            return object.get();
        }
    }
    return nullptr;
}

std::vector<SceneObject*> World::findAllWithTag(std::string_view tag) const {
    std::vector<SceneObject*> found;
    for (const auto& object : objects_) {
        if (object->activeInHierarchy_ && !object->destroyRequested_ && object->tag_ == tag) {
            found.push_back(object.get());
        }
    }
    return found;
}

void World::registerComponent(Component& component) {
    components_.push_back(&component);
}

// ---- Frame -----------------------------------------------------------------------------------

void World::beginFrame(double realDeltaSeconds) {
    time_.advance(realDeltaSeconds);
    // Set after time_ has advanced, so lines written during this frame carry its own number and
    // time.
    trace_.setClock(time_.realtimeSinceStartup(), time_.frameCount());
}

// Runs in two passes, so each onStart() due this frame comes before the first update(). A
// component that was disabled gets its onStart() in the first frame that finds it enabled.
void World::startAndUpdate() {
    // Components added during this phase wait for the next frame.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Fetched by index each time because a callback may add components and make the vector
        // reallocate.
        Component* component = components_[i];
        if (!component->started_ && component->enabledState_ && !component->destroyed_) {
            component->started_ = true;
            guarded("onStart", [&] { component->onStart(); });
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        // Checked again here since an earlier callback may have disabled the component. One that
        // is merely marked for destruction still updates until its teardown.
        if (component->started_ && component->enabledState_ && !component->destroyed_) {
            guarded("update", [&] { component->update(); });
        }
    }
}

void World::resumeRoutinesAndTweens() {
    // Routines go first: a tween started by one is already in the list when advance() counts it,
    // and takes its first step in this frame.
    routines_.resumeDue();
    tweens_.advance(time_.deltaTime());
}

void World::finishFrame() {
    // Requests made during the frame are settled before a scene load, and the hooks run last, so
    // they see the new scene if one was loaded.
    processDestroys();
    afterDestroys();
    loadPendingScene();
    endOfFrameHooks_.run("end-of-frame hook");
}

void World::loadPendingScene() {
    if (std::optional<int> index = scenes_.takePending()) {
        loadScene(*index);
    }
}

void World::loadScene(int index) {
    for (auto& object : objects_) {
        SceneObject* root = object.get();
        while (root->parent() != nullptr) {
            root = root->parent();
        }
        // The root decides for its whole tree, so a child of a kept root survives without a flag
        // of its own.
        if (!root->keptAcrossScenes_) {
            destroy(*object);
        }
    }
    // The old objects are torn down before setActive(), so their callbacks still find the old
    // scene active and the builder starts without them.
    processDestroys();
    afterDestroys();

    scenes_.setActive(index);
    const std::string name = scenes_.activeSceneName();
    {
        // The inner block closes the scope, which wakes the new objects, before the load is logged
        // and traced.
        BuildScope scope(*this);
        guarded("scene build", [&] { scenes_.scene(index).builder(*this); });
    }
    Log::info("[scene] loaded '{}' (index {})", name, index);
    trace_.write("scene", {{"event", "loaded"}, {"name", name}, {"index", index}});
}

void World::processDestroys() {
    for (int round = 0; destroysPending_ && round < kMaximumDestroyRounds; ++round) {
        // Cleared before any callback runs, so that a destroy() made by one sets it again and
        // leads to another round. If the rounds run out, it stays set for the next call.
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
        // components_ had to be swept first: these lists own the components, and its raw pointers
        // would dangle once they let go.
        for (auto& object : objects_) {
            std::erase_if(object->components_, [](const auto& c) { return c->destroyed_; });
        }
        std::erase_if(objects_, [](const auto& o) { return o->destroyRequested_; });
    }
}

void World::teardown(SceneObject& object) {
    for (std::size_t c = 0; c < object.components_.size(); ++c) {
        Component& component = *object.components_[c];
        component.destroyRequested_ = true;
        if (!component.destroyed_) {
            teardown(component);
        }
    }
    // Comes after the components' teardown, so their callbacks still run with the object's links
    // in place.
    object.activeInHierarchy_ = false;
    if (Transform* parent = object.transform_.parent_) {
        std::erase(parent->children_, &object.transform_);
        object.transform_.parent_ = nullptr;
    }
    for (Transform* child : object.transform_.children_) {
        // A child may outlive this loop, so its pointer to the parent is cleared before the parent
        // is freed.
        child->parent_ = nullptr;
    }
    object.transform_.children_.clear();
}

void World::teardown(Component& component) {
    component.refreshEnabledState();  // runs onDisable when it was enabled
    // A component whose creation never ran gets no onDestroy().
    if (component.created_) {
        guarded("onDestroy", [&] { component.onDestroy(); });
    }
    // Follows onDestroy() so that routines started there are stopped too.
    routines_.stopAll(&component);
    component.destroyed_ = true;
}

void World::sendFocus(bool hasFocus) {
    // Components added by a callback miss this broadcast. Disabled ones do receive it, since only
    // created_ and destroyed_ are tested.
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->created_ && !component->destroyed_) {
            guarded("onFocus", [&] { component->onFocus(hasFocus); });
        }
    }
}

void World::sendPause(bool paused) {
    const std::size_t count = components_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = components_[i];
        if (component->created_ && !component->destroyed_) {
            guarded("onPause", [&] { component->onPause(paused); });
        }
    }
}

void World::sendTrigger(SceneObject& target, Collider& other, TriggerPhase phase) {
    if (!target.activeInHierarchy_ || target.destroyRequested_) {
        return;
    }
    // The size is read again at each step, so a component added by a callback also gets the report
    // if it has been created by then.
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

/*
 * Keeps an object's active state and the lifecycle calls of its components in step. An object
 * starts out asleep, collecting components without calling them; wake() ends that state. From then
 * on attach() and refreshActive() make the calls, and created_ limits onCreate to one run per
 * component, whichever of the three gets there first.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Guarded.h"
#include "engine/core/World.h"

namespace quenzo::engine {

SceneObject::SceneObject(World& world, std::string name)
    : world_(world), transform_(*this), name_(std::move(name)) {}

SceneObject::~SceneObject() = default;

void SceneObject::setActive(bool active) {
    if (activeSelf_ == active) {
        return;
    }
    activeSelf_ = active;
    refreshActive();
}

SceneObject* SceneObject::parent() const {
    return transform_.parent() != nullptr ? &transform_.parent()->sceneObject() : nullptr;
}

void SceneObject::setParent(SceneObject* parent, bool keepWorldPose) {
    transform_.setParent(parent != nullptr ? &parent->transform() : nullptr, keepWorldPose);
}

SceneObject* SceneObject::findChild(std::string_view name) const {
    Transform* child = transform_.find(name);
    return child != nullptr ? &child->sceneObject() : nullptr;
}

void SceneObject::attach(std::shared_ptr<Component> component) {
    Component& added = *component;
    added.owner_ = this;
    // Listed and registered before onCreate runs, so the callback can already find the component
    // on its object. While the object is asleep or inactive, onCreate is left to wake() or
    // refreshActive().
    components_.push_back(std::move(component));
    world_.registerComponent(added);
    if (awake_ && activeInHierarchy_) {
        added.created_ = true;
        guarded("onCreate", [&] { added.onCreate(); });
        added.refreshEnabledState();
    }
}

void SceneObject::refreshActive() {
    SceneObject* up = parent();
    bool nowActive = activeSelf_ && !destroyRequested_ && (up == nullptr || up->activeInHierarchy_);
    // Children depend on this object's result alone, so an unchanged result ends the walk. Under
    // an inactive parent, setActive(true) changes just the object's own flag.
    if (nowActive == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = nowActive;
    if (awake_) {
        // Index loop: a callback may add components to this object.
        for (std::size_t i = 0; i < components_.size(); ++i) {
            Component& component = *components_[i];
            if (nowActive && !component.created_) {
                // Set before the call, so a callback that switches the object off and on again
                // does not run onCreate twice.
                component.created_ = true;
                guarded("onCreate", [&] { component.onCreate(); });
            }
            component.refreshEnabledState();
        }
    }
    // Comes after this object's flag is updated, since each child reads it through parent().
    for (std::size_t i = 0; i < transform_.children().size(); ++i) {
        transform_.children()[i]->sceneObject().refreshActive();
    }
}

void SceneObject::wake() {
    if (awake_) {
        return;
    }
    // Set before the loop, so a component added by an onCreate gets its own calls at once in
    // attach().
    awake_ = true;
    if (!activeInHierarchy_) {
        return;
    }
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component& component = *components_[i];
        if (!component.created_) {
            component.created_ = true;
            guarded("onCreate", [&] { component.onCreate(); });
        }
        component.refreshEnabledState();
    }
}

}  // namespace quenzo::engine

// SceneObject: a node of the scene graph.
//
// Has a name, a tag, its own active flag, a Transform and an ordered list of components. The
// World makes and owns every object (World::createObject, World::instantiate); hold a Ref to
// keep a reference that may outlive it. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/RecyclingHeap.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

class World;

class SceneObject : public Object {
public:
    SceneObject(World& world, std::string name);
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    World& engine() const { return world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag) { tag_ = std::move(tag); }

    // Its own flag, and whether it and all its parents are active.
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);

    // Destroy was requested; the object goes at the end of the frame.
    bool isDestroyed() const { return destroyRequested_; }
    bool keptAcrossScenes() const { return keptAcrossScenes_; }

    SceneObject* parent() const;
    void setParent(SceneObject* parent, bool keepWorldPose = true);
    // Direct child with this name, active or not.
    SceneObject* findChild(std::string_view name) const;

    // Components, in the order they were added. Their memory is recycled (RecyclingHeap), so
    // components added and destroyed over and over in play cost no allocation.
    template <typename T, typename... Args>
    T& addComponent(Args&&... args);
    template <typename T>
    T* getComponent() const;
    // This object or a descendant, depth first; inactive ones only when asked.
    template <typename T>
    T* getComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // The first component of type T on this object or one of its parents.
    template <typename T>
    T* getComponentInParent() const;
    const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

private:
    friend class Component;
    friend class World;
    friend class Transform;

    void attach(std::shared_ptr<Component> component);
    // Recomputes active-in-hierarchy here and below and runs the lifecycle calls that follow.
    void refreshActive();
    // Leaves the build state: from now on lifecycle calls run.
    void wake();

    World& world_;
    Transform transform_;
    std::string name_;
    std::string tag_ = "Untagged";
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool awake_ = false;  // false while a scene or template build is still filling it in
    bool destroyRequested_ = false;
    bool keptAcrossScenes_ = false;
};

template <typename T, typename... Args>
T& SceneObject::addComponent(Args&&... args) {
    auto component = std::allocate_shared<T>(RecyclingAllocator<T>{}, std::forward<Args>(args)...);
    T& result = *component;
    attach(std::move(component));
    return result;
}

template <typename T>
T* SceneObject::getComponent() const {
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroyed_) {
            return match;
        }
    }
    return nullptr;
}

template <typename T>
T* SceneObject::getComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return nullptr;
    }
    if (T* own = getComponent<T>()) {
        return own;
    }
    for (Transform* child : transform_.children()) {
        if (T* found = child->sceneObject().getComponentInChildren<T>(includeInactive)) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
void SceneObject::getComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) {
        return;
    }
    for (const auto& component : components_) {
        if (auto* match = dynamic_cast<T*>(component.get()); match && !component->destroyed_) {
            out.push_back(match);
        }
    }
    for (Transform* child : transform_.children()) {
        child->sceneObject().getComponentsInChildren<T>(out, includeInactive);
    }
}

template <typename T>
T* SceneObject::getComponentInParent() const {
    for (const SceneObject* object = this; object != nullptr; object = object->parent()) {
        if (T* found = object->getComponent<T>()) {
            return found;
        }
    }
    return nullptr;
}

template <typename T>
T* Component::getComponent() const {
    return owner_->getComponent<T>();
}

}  // namespace quenzo::engine

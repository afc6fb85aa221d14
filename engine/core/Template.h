// Template: a recipe for a subtree of scene objects, kept out of the scene.
//
// "Creating a copy of a template" calls its build function on a fresh root object; the copy's
// components get onCreate/onEnable only after the build is complete (World::instantiate).
#pragma once

#include <functional>
#include <string>

namespace quenzo::engine {

class SceneObject;

class Template {
public:
    using Build = std::function<void(SceneObject& root)>;

    Template() = default;
    Template(std::string name, Build build) : name_(std::move(name)), build_(std::move(build)) {}

    const std::string& name() const { return name_; }
    bool isSet() const { return static_cast<bool>(build_); }
    void build(SceneObject& root) const { build_(root); }

private:
    std::string name_;
    Build build_;
};

}  // namespace quenzo::engine

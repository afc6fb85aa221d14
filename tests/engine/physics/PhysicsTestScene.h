// Small scenes for the physics tests: a ground box, a stick, rings, and a component that records
// the trigger reports its object receives.
#pragma once

#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"

#include <string>
#include <vector>

namespace quenzo::engine::testing {

constexpr double kFrame = 1.0 / 60.0;

// Every report its object receives, as "enter Other" / "stay Other".
class TriggerLog : public Component {
public:
    std::vector<std::string> reports;

    int count(const std::string& report) const {
        int n = 0;
        for (const auto& r : reports) {
            n += r == report ? 1 : 0;
        }
        return n;
    }

protected:
    void onTriggerEnter(Collider& other) override {
        reports.push_back("enter " + other.sceneObject().name());
    }
    void onTriggerStay(Collider& other) override {
        reports.push_back("stay " + other.sceneObject().name());
    }
};

inline void runFrames(Engine& engine, int frames) {
    for (int i = 0; i < frames; ++i) {
        engine.frame(kFrame);
    }
}

inline SceneObject& makeBox(Engine& engine, std::string name, Vec3 position, Vec3 size,
                            SceneObject* parent = nullptr) {
    SceneObject& object = engine.createObject(std::move(name), parent);
    object.transform().setLocalPosition(position);
    object.addComponent<BoxCollider>().setSize(size);
    return object;
}

inline SceneObject& makeTrigger(Engine& engine, std::string name, Vec3 position, Vec3 size,
                                SceneObject* parent = nullptr) {
    SceneObject& object = makeBox(engine, std::move(name), position, size, parent);
    object.getComponent<BoxCollider>()->setTrigger(true);
    object.addComponent<TriggerLog>();
    return object;
}

// The game's ring shape: tube radius 0.5 around the axis, 0.1 thick each side of the middle.
constexpr float kRingMajor = 0.5f;
constexpr float kRingMinor = 0.1f;

// A ring as the game builds one: a root object (with a body unless `dynamic` is false) and the
// visible tube as a child named "Mesh".
inline SceneObject& makeRing(Engine& engine, std::string name, Vec3 position, bool dynamic = true) {
    SceneObject& root = engine.createObject(std::move(name));
    root.transform().setLocalPosition(position);
    SceneObject& mesh = engine.createObject("Mesh", &root);
    mesh.addComponent<RingCollider>().setDimensions(kRingMajor, kRingMinor, 12);
    if (dynamic) {
        root.addComponent<RigidBody>();
    }
    return root;
}

// A stick on the axis, standing on y = 0, `height` tall.
inline SceneObject& makeStick(Engine& engine, float height) {
    SceneObject& stick = engine.createObject("stick");
    stick.transform().setLocalPosition({0, height * 0.5f, 0});
    stick.addComponent<CylinderCollider>().setDimensions(0.2f, height);
    return stick;
}

// Top face at y = 0.
inline SceneObject& makeGround(Engine& engine) {
    return makeBox(engine, "ground", {0, -0.5f, 0}, {20, 1, 20});
}

}  // namespace quenzo::engine::testing

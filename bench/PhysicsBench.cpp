// One game frame with a settled stack of 20 rings around the stick: the cost the game pays every
// frame in a long run once the stack is at rest.
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

namespace quenzo::engine {
namespace {

// Drops a stack of rings around an upright stick, runs the engine for ten simulated seconds so it
// can come to rest, then times either whole engine frames or the physics step alone. A third run
// puts one more, fast-moving ring into the settled scene. The first two also report how many rings
// sleep, which tells whether their times really belong to a resting stack.
constexpr double kFrame = 1.0 / 60.0;
constexpr int kRings = 20;
constexpr float kMajor = 0.5f;
constexpr float kMinor = 0.1f;

// Notices trigger reports, as the game's contact components do.
class ContactCounter : public Component {
public:
    int reports = 0;

protected:
    // Stay counts as well as enter, so an overlap that lasts keeps adding to the count.
    void onTriggerEnter(Collider&) override { ++reports; }
    void onTriggerStay(Collider&) override { ++reports; }
};

// The body sits on the root and the shapes on its children, so moving the returned root moves the
// whole ring.
SceneObject& makeRing(Engine& engine, int index) {
    SceneObject& root = engine.createObject("ring");
    // Centres lie 0.22 apart and the tube is 0.2 thick, which leaves gaps of 0.02 to fall through:
    // ring 0 starts at y = 0.1, ring 1 at 0.32, ring 19 at 4.28.
    root.transform().setLocalPosition({0, kMinor + 2.2f * kMinor * static_cast<float>(index), 0});
    SceneObject& mesh = engine.createObject("Mesh", &root);
    mesh.setTag("Mesh");
    mesh.addComponent<RingCollider>().setDimensions(kMajor, kMinor, 12);
    SceneObject& top = engine.createObject("TopCollider", &root);
    top.setTag("TopCollider");
    // Flush with the mesh's top: 0.09 up plus its own tube radius of 0.01 gives 0.1, which is
    // kMinor.
    top.transform().setLocalPosition({0, kMinor * 0.9f, 0});
    top.addComponent<RingCollider>().setDimensions(kMajor, kMinor * 0.1f, 12);
    SceneObject& bottom = engine.createObject("BottomCollider", &root);
    bottom.setTag("BottomCollider");
    // With a tube radius of 0.03 the trigger reaches 0.13 below the ring's centre, so it spans the
    // starting gap and overlaps the ring beneath by 0.01.
    bottom.transform().setLocalPosition({0, -kMinor, 0});
    auto& bottomShape = bottom.addComponent<RingCollider>();
    bottomShape.setDimensions(kMajor, kMinor * 0.3f, 12);
    bottomShape.setTrigger(true);
    bottom.addComponent<ContactCounter>();
    SceneObject& inside = engine.createObject("InsideCollider", &root);
    inside.setTag("InsideCollider");
    auto& insideShape = inside.addComponent<CylinderCollider>();
    insideShape.setDimensions(kMajor * 0.5f, kMinor);
    insideShape.setTrigger(true);
    inside.addComponent<ContactCounter>();
    root.addComponent<RigidBody>();
    return root;
}

void buildStack(Engine& engine) {
    SceneObject& ground = engine.createObject("ground");
    ground.transform().setLocalPosition({0, -0.5f, 0});
    ground.addComponent<BoxCollider>().setSize({20, 1, 20});
    SceneObject& stick = engine.createObject("stick");
    stick.setTag("stick");
    stick.transform().setLocalPosition({0, 3, 0});
    // The scale stretches a cylinder of height 1 to run from y = 0 to 6, well above the top ring.
    stick.transform().setLocalScale({1, 6, 1});
    stick.addComponent<CylinderCollider>().setDimensions(0.2f, 1.0f);
    SceneObject& topStick = engine.createObject("TopStick");
    topStick.transform().setLocalPosition({0, 6, 0});
    auto& topShape = topStick.addComponent<BoxCollider>();
    topShape.setSize({0.4f, 0.1f, 0.4f});
    topShape.setTrigger(true);
    for (int i = 0; i < kRings; ++i) {
        makeRing(engine, i);
    }
}

void BM_PhysicsFrameWithRestingStackOf20Rings(benchmark::State& state) {
    Engine engine;
    buildStack(engine);
    // Let the stack settle and fall asleep.
    for (int i = 0; i < 60 * 10; ++i) {
        engine.frame(kFrame);
    }
    int sleeping = 0;
    for (RigidBody* body = nullptr; auto* object : engine.findAllWithTag("Mesh")) {
        // Each ring has one child tagged Mesh, so this counts rings: 20 when all are asleep.
        body = object->getComponentInParent<RigidBody>();
        sleeping += body != nullptr && body->isSleeping() ? 1 : 0;
    }
    for (auto _ : state) {
        engine.frame(kFrame);
    }
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_PhysicsFrameWithRestingStackOf20Rings)->Unit(benchmark::kMicrosecond);

void BM_PhysicsStepWithRestingStackOf20Rings(benchmark::State& state) {
    Engine engine;
    buildStack(engine);
    for (int i = 0; i < 60 * 10; ++i) {
        engine.frame(kFrame);
    }
    for (auto _ : state) {
        // Stepping the world directly leaves the rest of the engine's frame out of the time.
        engine.physics().step(0.02f);
    }
    // Counted after the timed steps, so it shows the state they left behind.
    int sleeping = 0;
    for (auto* object : engine.findAllWithTag("Mesh")) {
        RigidBody* body = object->getComponentInParent<RigidBody>();
        sleeping += body != nullptr && body->isSleeping() ? 1 : 0;
    }
    state.counters["sleeping"] = sleeping;
}
BENCHMARK(BM_PhysicsStepWithRestingStackOf20Rings)->Unit(benchmark::kMicrosecond);

// The same stack while a ring falls onto it from high up (sub-stepped): the busiest frames.
void BM_PhysicsStepWhileARingFallsFromHighUp(benchmark::State& state) {
    Engine engine;
    buildStack(engine);
    for (int i = 0; i < 60 * 10; ++i) {
        engine.frame(kFrame);
    }
    SceneObject& falling = makeRing(engine, 0);
    for (auto _ : state) {
        state.PauseTiming();
        // Position and velocity are reset off the clock, so each timed step starts the ring at the
        // same height and speed; at 20 units a second it covers about 0.4, twice its thickness.
        falling.transform().setPosition({0, 30, 0});
        falling.getComponent<RigidBody>()->setVelocity({0, -20, 0});
        state.ResumeTiming();
        engine.physics().step(0.02f);
    }
}
BENCHMARK(BM_PhysicsStepWhileARingFallsFromHighUp)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenzo::engine

/*
 * Pins down the order in which the engine calls components, by letting them write their callbacks
 * into a shared list that is compared with the expected one. Adding a component to an active
 * object creates and enables it at once, unless a build scope or template holds that back; starts,
 * updates and the final destruction happen inside frame(). The later tests cover world transforms,
 * lookups, templates and shutdown. The time step passed to frame() has no influence on the
 * recorded order.
 */
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

using Events = std::vector<std::string>;

// Records every callback it receives, prefixed with its label.
class Recorder : public Component {
public:
    Recorder(Events& events, std::string label) : events_(events), label_(std::move(label)) {}

    // Extra work for a test to run inside update(), after the update has been recorded, so events
    // it causes come later in the list.
    std::function<void()> onUpdate;

protected:
    void onCreate() override { record("create"); }
    void onEnable() override { record("enable"); }
    void onStart() override { record("start"); }
    void update() override {
        record("update");
        if (onUpdate) {
            onUpdate();
        }
    }
    void onDisable() override { record("disable"); }
    void onDestroy() override { record("destroy"); }
    void onFocus(bool focus) override { record(focus ? "focus on" : "focus off"); }
    void onPause(bool paused) override { record(paused ? "pause on" : "pause off"); }

private:
    void record(const std::string& what) { events_.push_back(label_ + " " + what); }
    // Only a reference: the engine calls onDisable and onDestroy while it is being destroyed, so
    // the list must outlive it. The tests therefore declare the events before the engine.
    Events& events_;
    std::string label_;
};

constexpr double kFrame = 1.0 / 60.0;

TEST(Lifecycle, RunsCreateEnableStartUpdateDisableDestroyInOrder) {
    Events events;
    Engine engine;
    SceneObject& object = engine.createObject("a");
    object.addComponent<Recorder>(events, "a");
    engine.frame(kFrame);
    engine.frame(kFrame);
    // Destruction is only requested here. The next frame still updates the component once, which
    // makes three updates, and then disables and destroys it at its end.
    engine.destroy(object);
    EXPECT_EQ(object.getComponent<Recorder>() != nullptr, true);  // still there until frame end
    engine.frame(kFrame);
    EXPECT_EQ(events, (Events{"a create", "a enable", "a start", "a update", "a update", "a update",
                              "a disable", "a destroy"}));
}

TEST(Lifecycle, BuildScopeDefersCallbacksUntilFieldsAreSet) {
    Events events;
    Engine engine;
    {
        // The callbacks run when this scope closes, hence the inner braces. They go object by
        // object, parent first: the parent is created and enabled before the child is created.
        Engine::BuildScope scope(engine);
        SceneObject& parent = engine.createObject("parent");
        parent.addComponent<Recorder>(events, "parent");
        SceneObject& child = engine.createObject("child", &parent);
        child.addComponent<Recorder>(events, "child");
        events.push_back("built");
    }
    EXPECT_EQ(events,
              (Events{"built", "parent create", "parent enable", "child create", "child enable"}));
}

TEST(Lifecycle, DisabledComponentIsCreatedButNeitherEnabledNorUpdated) {
    Events events;
    Engine engine;
    SceneObject* object = nullptr;
    Recorder* recorder = nullptr;
    {
        Engine::BuildScope scope(engine);
        object = &engine.createObject("a");
        recorder = &object->addComponent<Recorder>(events, "a");
        // Has to happen inside the scope; after it, the component would already have been enabled
        // and the list would hold an enable and a disable.
        recorder->setEnabled(false);
    }
    engine.frame(kFrame);
    EXPECT_EQ(events, (Events{"a create"}));
    recorder->setEnabled(true);
    engine.frame(kFrame);
    EXPECT_EQ(events, (Events{"a create", "a enable", "a start", "a update"}));
}

TEST(Lifecycle, InactiveObjectWaitsForItsFirstActivationToBeCreated) {
    Events events;
    Engine engine;
    SceneObject& parent = engine.createObject("parent");
    // Switched off before the child exists, so the child is active by its own flag yet inactive
    // through its parent, and adding a component to it calls nothing.
    parent.setActive(false);
    SceneObject& child = engine.createObject("child", &parent);
    child.addComponent<Recorder>(events, "child");
    engine.frame(kFrame);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());

    // Activation creates and enables right away, without a frame. No start is recorded because
    // starting is left to frame(), and none runs before the parent is switched off again.
    parent.setActive(true);
    EXPECT_TRUE(child.activeInHierarchy());
    parent.setActive(false);
    EXPECT_EQ(events, (Events{"child create", "child enable", "child disable"}));
    EXPECT_EQ(engine.find("child"), nullptr);
}

TEST(Lifecycle, ObjectsCreatedAndDestroyedMidFrame) {
    Events events;
    Engine engine;
    SceneObject& spawner = engine.createObject("spawner");
    Recorder& recorder = spawner.addComponent<Recorder>(events, "spawner");
    SceneObject* spawned = nullptr;
    recorder.onUpdate = [&] {
        // The pointer also serves as the step: the first update finds it null and spawns, the
        // second finds it set and destroys.
        if (spawned == nullptr) {
            spawned = &engine.createObject("spawned");
            spawned->addComponent<Recorder>(events, "spawned");
        } else {
            engine.destroy(*spawned);
            recorder.onUpdate = nullptr;
        }
    };
    engine.frame(kFrame);  // spawner starts and spawns; the new one is created and enabled at once
    engine.frame(kFrame);  // the new one starts before its first update; then it is destroyed
    engine.frame(kFrame);
    // In the second frame "spawned start" comes before "spawner update", so pending starts run
    // ahead of the updates. The spawned object is still updated after its destruction was
    // requested, and goes only at the end of that frame.
    EXPECT_EQ(events,
              (Events{"spawner create", "spawner enable", "spawner start", "spawner update",
                      "spawned create", "spawned enable", "spawned start", "spawner update",
                      "spawned update", "spawned disable", "spawned destroy", "spawner update"}));
}

TEST(Lifecycle, DestroyingAComponentLeavesItsObject) {
    Events events;
    Engine engine;
    SceneObject& object = engine.createObject("a");
    Recorder& first = object.addComponent<Recorder>(events, "first");
    object.addComponent<Recorder>(events, "second");
    // Taken before the destruction, because the plain reference dangles once the frame has ended,
    // while a Ref turns false and can still be asked.
    Ref<Recorder> firstRef(first);
    engine.destroy(first);
    engine.frame(kFrame);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(object.components().size(), 1u);
    EXPECT_NE(engine.find("a"), nullptr);
}

TEST(Lifecycle, FocusAndPauseReachEveryLiveComponent) {
    Events events;
    Engine engine;
    SceneObject& object = engine.createObject("a");
    // The component is disabled on purpose: focus and pause reach it all the same, unlike updates.
    // Clearing the list removes what adding and disabling it recorded.
    object.addComponent<Recorder>(events, "a").setEnabled(false);
    events.clear();
    engine.sendFocus(false);
    engine.sendPause(true);
    EXPECT_EQ(events, (Events{"a focus off", "a pause on"}));
}

TEST(Lifecycle, ExceptionInAnUpdateIsLoggedAndTheFrameGoesOn) {
    Events events;
    Engine engine;
    SceneObject& object = engine.createObject("a");
    object.addComponent<Recorder>(events, "a").onUpdate = [] { throw std::runtime_error("boom"); };
    object.addComponent<Recorder>(events, "b");
    LogCapture log;
    engine.frame(kFrame);
    EXPECT_TRUE(log.contains(LogLevel::Exception, "boom"));
    // The second component comes after the throwing one on the same object, so its update shows
    // that the exception ended only the one callback.
    EXPECT_EQ(events.back(), "b update");
}

TEST(Hierarchy, WorldPositionFollowsParentsAndFindSkipsInactive) {
    Engine engine;
    SceneObject& parent = engine.createObject("parent");
    parent.setTag("Stick");
    parent.transform().setPosition({1, 2, 3});
    parent.transform().setLocalScale({1, 2, 1});
    SceneObject& child = engine.createObject("child", &parent);
    child.transform().setLocalPosition({0, 1, 0});
    // The parent's scale applies to the local offset before its position is added: y is 2 + 2 * 1
    // = 4.
    EXPECT_EQ(child.transform().position(), (Vec3{1, 4, 3}));
    child.transform().setPosition({1, 6, 3});
    // Setting a world position works backwards through the parent: y is (6 - 2) / 2 = 2.
    EXPECT_EQ(child.transform().localPosition(), (Vec3{0, 2, 0}));

    parent.transform().setRotation(Quat::fromAxisAngle({0, 0, 1}, kPi / 2));
    // The local offset (0, 2, 0) is scaled to (0, 4, 0), turned by 90 degrees about z to (-4, 0,
    // 0), and moved by (1, 2, 3) to (-3, 2, 3).
    Vec3 rotated = child.transform().position();
    EXPECT_NEAR(rotated.x, -3.0f, 1e-5);
    EXPECT_NEAR(rotated.y, 2.0f, 1e-5);

    EXPECT_EQ(engine.find("child"), &child);
    EXPECT_EQ(engine.findAllWithTag("Stick").size(), 1u);
    parent.setActive(false);
    EXPECT_EQ(engine.find("child"), nullptr);
    EXPECT_TRUE(engine.findAllWithTag("Stick").empty());
    // Searching from the parent still finds the child; only the engine-wide lookups leave out
    // inactive objects.
    EXPECT_EQ(parent.findChild("child"), &child);
}

TEST(Templates, InstantiateBuildsTheSubtreeThenWakesIt) {
    Events events;
    Engine engine;
    // The builder runs at instantiate(), not here, and receives the root already created under the
    // template's name. It captures the event list by reference, so the list must still exist then.
    Template ring("Ring", [&](SceneObject& root) {
        root.addComponent<Recorder>(events, "root");
        SceneObject& child = root.engine().createObject("Bottom", &root);
        child.setTag("BottomCollider");
        events.push_back("built");
    });
    SceneObject& copy = engine.instantiate(ring);
    EXPECT_EQ(copy.name(), "Ring");
    ASSERT_NE(copy.findChild("Bottom"), nullptr);
    // "built" comes first because the callbacks wait until the builder has returned, as in a build
    // scope. The child carries no recorder and so adds nothing.
    EXPECT_EQ(events, (Events{"built", "root create", "root enable"}));
}

TEST(Lifecycle, ShuttingTheEngineDownDisablesAndDestroysEveryComponent) {
    Events events;
    {
        Engine engine;
        engine.createObject("a").addComponent<Recorder>(events, "a");
        engine.frame(kFrame);
        // Leaves only what the engine's destructor causes at the closing brace; no further frame
        // is needed for it.
        events.clear();
    }
    EXPECT_EQ(events, (Events{"a disable", "a destroy"}));
}

}  // namespace
}  // namespace quenzo::engine

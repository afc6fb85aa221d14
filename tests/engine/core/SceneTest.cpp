/*
 * Checks that scene loads and object destruction take effect at the end of a frame, not at the
 * call. The fixture registers two scenes, each building one marked object, and loads the first
 * before a test starts. Tests then request a load or a destroy, step one frame and look at the
 * world through Ref handles, lookups by name and the count of destroyed markers.
 */
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Marker : public Component {
public:
    static inline int destroyed = 0;

protected:
    void onDestroy() override { ++destroyed; }
};

struct SceneFixture : ::testing::Test {
    Engine engine;

    void SetUp() override {
        // The count is static and outlives each engine, so it must start from zero for every test.
        Marker::destroyed = 0;
        engine.scenes().registerScene(
            "FirstScene", [](World& e) { e.createObject("menu").addComponent<Marker>(); });
        engine.scenes().registerScene(
            "Game", [](World& e) { e.createObject("stick").addComponent<Marker>(); });
        engine.scenes().load("FirstScene");
        // load only files a request; this carries it out without a frame. Registration order gives
        // the indexes: FirstScene 0, Game 1.
        engine.loadPendingScene();
    }
};

TEST_F(SceneFixture, LoadHappensAtTheEndOfTheFrameAndKeepsKeptObjects) {
    SceneObject& keeper = engine.createObject("controller");
    SceneObject& keptChild = engine.createObject("child", &keeper);
    engine.keepAcrossScenes(keptChild);  // keeps its root
    Ref<SceneObject> menu(engine.find("menu"));
    Ref<Marker> menuMarker(menu->getComponent<Marker>());

    engine.scenes().load("Game");
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    EXPECT_TRUE(menu);
    engine.frame(kFrame);

    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    EXPECT_EQ(engine.scenes().activeSceneIndex(), 1);
    EXPECT_FALSE(menu);
    EXPECT_FALSE(menuMarker);
    EXPECT_EQ(Marker::destroyed, 1);
    EXPECT_NE(engine.find("stick"), nullptr);
    EXPECT_EQ(engine.find("controller"), &keeper);
    EXPECT_EQ(keeper.findChild("child"), &keptChild);

    engine.scenes().load(0);
    engine.frame(kFrame);
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    EXPECT_EQ(engine.find("stick"), nullptr);
}

TEST_F(SceneFixture, AnUnregisteredSceneLogsAnErrorAndChangesNothing) {
    LogCapture log;
    engine.scenes().load("Nowhere");
    engine.scenes().load(7);
    engine.frame(kFrame);
    EXPECT_TRUE(log.contains(LogLevel::Error, "Nowhere"));
    EXPECT_TRUE(log.contains(LogLevel::Error, "index 7"));
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    EXPECT_NE(engine.find("menu"), nullptr);
}

TEST_F(SceneFixture, StaticReferencesReadEmptyOnceTheirTargetIsGone) {
    static Ref<Marker> instance;
    // Assigned, not initialised, because a static's initialiser runs once per process, even if the
    // test is repeated.
    instance = engine.find("menu")->getComponent<Marker>();
    engine.destroy(*engine.find("menu"));
    EXPECT_TRUE(instance);  // until the end of the frame
    engine.frame(kFrame);
    EXPECT_FALSE(instance);
    EXPECT_EQ(instance.get(), nullptr);
}

}  // namespace
}  // namespace quenzo::engine

/*
 * Steps an engine by hand in frames of 1/60 s and looks the toast up by name to see when it
 * appears and goes.
 */
#include "app/ToastOverlay.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Text.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using engine::Engine;

void runSeconds(Engine& engine, double seconds) {
    // Adding 0.5 rounds to the nearest frame, so 2.1 s gives 126 frames.
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
        engine.frame(1.0 / 60.0);
    }
}

TEST(ToastOverlay, ShowsTheMessageForTheToastsLengthEvenWhileTheGameIsPaused) {
    Engine engine;
    ToastOverlay& overlay = ToastOverlay::create(engine);
    engine.frame(1.0 / 60.0);
    EXPECT_EQ(engine.find("Toast"), nullptr);

    engine.time().setTimeScale(0.0f);
    overlay.show("Press back again to exit", 0);
    engine.frame(1.0 / 60.0);
    ASSERT_NE(engine.find("Toast"), nullptr);
    EXPECT_EQ(engine.find("ToastText")->getComponent<engine::Text>()->text(),
              "Press back again to exit");
    runSeconds(engine, 2.1);
    EXPECT_EQ(engine.find("Toast"), nullptr);

    overlay.show("long", 1);
    runSeconds(engine, 2.5);
    overlay.show("again", 1);  // a new toast restarts the clock
    runSeconds(engine, 2.5);
    // By now 5 s have passed since the first long toast but 2.5 s since the second, which must be
    // gone by 3.6 s.
    EXPECT_NE(engine.find("Toast"), nullptr);
    runSeconds(engine, 1.1);
    EXPECT_EQ(engine.find("Toast"), nullptr);
}

}  // namespace
}  // namespace quenzo

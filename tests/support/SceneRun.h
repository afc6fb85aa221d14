// SceneRun: the game's scenes in an in-process engine, on the settings' defaults (a test may
// change runSettings before a scene loads), with a headless system, the shared default font and
// a memory preferences store, provided as a run provides them. A tap or a back-key release asked
// for goes in through the event phase of the next frame, as the window's would (input is cleared
// at the start of every frame).
#pragma once

#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "scenes/Scenes.h"
#include "tests/support/TestServices.h"

#include <cstdint>

namespace quenzo::test {

class SceneRun {
public:
    explicit SceneRun(uint64_t seed = 1) : engine(seed) {
        services.sharedFonts();
        registerScenes(engine.scenes());
        inputPump = engine.addFramePump([this] {
            if (tapPending) {
                tapPending = false;
                engine.input().pressPointer({0.5f, 0.5f});
                engine.input().releasePointer();
            }
            if (backPending) {
                backPending = false;
                engine.input().releaseKey(engine::Key::Back);
            }
        });
    }

    engine::Engine engine;
    TestServices services{engine};
    Settings& runSettings = services.settings(Settings{});
    engine::System& system = services.headlessSystem();
    PreferenceStore& store = services.memoryPreferences();
    bool tapPending = false;
    bool backPending = false;
    engine::Subscription inputPump;
};

}  // namespace quenzo::test

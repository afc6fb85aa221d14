// Headless frames of the menu scene once the launch is over, with nothing open and with the
// info and more-games panels standing open: the panels controller, the fade-in, the sound
// switch holding the music and the launch controller do their per-frame checks and must
// allocate nothing.
#include "app/QuenzoProduct.h"
#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Fonts.h"
#include "platform/Settings.h"
#include "platform/local/DesktopHost.h"
#include "platform/local/JavaBridgeLocal.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "platform/local/RunServices.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace quenzo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

class Menu {
public:
    Menu() {
        engine::Log::setConsoleEnabled(false);
        runServices_.settings(Settings{});
        runServices_.system(engine::RunMode::Headless).setNetworkOverride(true);
        runServices_.fonts(std::make_unique<engine::Fonts>());
        PreferenceStore& store_ =
            runServices_.preferences(std::make_unique<PreferenceStoreMemory>());
        engine.services().provide<JavaBridge>(std::make_unique<JavaBridgeLocal>(host_));
        // Consent given, no launch ad, the sound switched on: every per-frame branch is live.
        store_.setInt("PrivacyPolicy", 1);
        store_.setInt("LaunchAdStatusInRemoteConfig", 0);
        store_.setInt("VolumeQuenzo", 1);
        registerScenes(engine.scenes());
        // Input is cleared as a frame starts: the back key goes in through the event phase.
        inputPump_ = engine.addFramePump([this] {
            if (backPending) {
                backPending = false;
                engine.input().releaseKey(engine::Key::Back);
            }
        });
        engine.scenes().load("FirstScene");
        engine.loadPendingScene();
        run(60);
    }
    ~Menu() { engine::Log::setConsoleEnabled(true); }

    void run(int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.frame(kFrame);
        }
    }

    engine::Engine engine;
    RunServices runServices_{engine, QuenzoProduct::describe()};
    bool backPending = false;

private:
    DesktopHost host_{engine.trace()};
    engine::Subscription inputPump_;
};

void measure(benchmark::State& state, Menu& menu) {
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        menu.engine.frame(kFrame);
    }
    const long long after = bench::allocationCount();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(after - before), benchmark::Counter::kAvgIterations);
}

void MenuIdleFrame(benchmark::State& state) {
    Menu menu;
    measure(state, menu);
}
BENCHMARK(MenuIdleFrame)->Unit(benchmark::kMicrosecond);

void MenuFrameWithPanelsStandingOpen(benchmark::State& state) {
    Menu menu;
    // The back key opens the more-games panel (its fade runs to the end), the info button the
    // info panel (its pop-in animation ends).
    menu.backPending = true;
    menu.run(90);
    menu.engine.find("InfoPanelAcive")->getComponent<engine::Button>()->click();
    menu.run(90);
    if (menu.engine.find("MoreGamesPanel") == nullptr || menu.engine.find("infoPanel") == nullptr) {
        state.SkipWithError("the panels did not open");
        return;
    }
    measure(state, menu);
}
BENCHMARK(MenuFrameWithPanelsStandingOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenzo

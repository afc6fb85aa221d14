// Frames of a headless engine with the simulated ad network idle: after a whole load, show and
// close, nothing in flight and nothing on screen. The network's pump must cost next to nothing
// and allocate nothing; the same frames without a network are the baseline.
#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Fonts.h"
#include "platform/local/AdNetworkLocal.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace quenzo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

void runFrames(engine::Engine& engine, int count) {
    for (int i = 0; i < count; ++i) {
        engine.frame(kFrame);
    }
}

void measureFrames(benchmark::State& state, engine::Engine& engine) {
    const long long before = bench::allocationCount();
    for (auto _ : state) {
        engine.frame(kFrame);
    }
    const long long after = bench::allocationCount();
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(after - before), benchmark::Counter::kAvgIterations);
}

void AdNetworkIdleFrame(benchmark::State& state) {
    engine::Log::setConsoleEnabled(false);
    engine::Engine engine;
    engine.services().provide(std::make_unique<engine::Fonts>());
    Settings::AdNetwork formats;
    formats[AdFormat::Interstitial].latencySeconds = 0.1;
    formats[AdFormat::Interstitial].lengthSeconds = 0.5;
    AdNetworkLocal network(engine, {.formats = formats});
    network.addAppStateListener([](AppState) {});
    std::shared_ptr<Ad> ad;
    network.load(AdFormat::Interstitial, "bench-unit",
                 [&ad](std::shared_ptr<Ad> loaded, std::optional<AdError>) { ad = loaded; });
    runFrames(engine, 10);
    ad->show();
    runFrames(engine, 60);
    ad->destroy();
    ad.reset();
    if (network.isShowing() || network.pendingLoadCount() != 0) {
        state.SkipWithError("the network did not come back to idle");
    }

    measureFrames(state, engine);
    engine::Log::setConsoleEnabled(true);
}
BENCHMARK(AdNetworkIdleFrame)->Unit(benchmark::kMicrosecond);

void EngineFrameWithoutAdNetwork(benchmark::State& state) {
    engine::Engine engine;
    runFrames(engine, 70);
    measureFrames(state, engine);
}
BENCHMARK(EngineFrameWithoutAdNetwork)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenzo

/*
 * Measures the cost of an engine frame in which 200 objects each run one small update. Each
 * Spinner moves its object along x by the frame's delta time, with console logging off meanwhile.
 */
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"

#include <benchmark/benchmark.h>

namespace quenzo::engine {
namespace {

// A typical light behaviour: reads time and moves its object.
class Spinner : public Component {
protected:
    void update() override {
        Vec3 p = transform().localPosition();
        p.x += engine().time().deltaTime();
        transform().setLocalPosition(p);
    }
};

void BM_EngineFrameWith200UpdatingObjects(benchmark::State& state) {
    Log::setConsoleEnabled(false);
    Engine engine;
    for (int i = 0; i < 200; ++i) {
        engine.createObject("object").addComponent<Spinner>();
    }
    // One untimed frame takes the new objects' first-frame work out of the measurement.
    engine.frame(1.0 / 60.0);
    for (auto _ : state) {
        engine.frame(1.0 / 60.0);
    }
    Log::setConsoleEnabled(true);
}
BENCHMARK(BM_EngineFrameWith200UpdatingObjects)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenzo::engine

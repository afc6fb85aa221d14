// Rebuilding a 40-character label's vertices with a gradient effect beside it.
#include "bench/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/UITextGradient.h"

#include <benchmark/benchmark.h>

namespace quenzo {
namespace {

using namespace engine;

// Times repeated rebuilds of one label's vertices and counts the heap allocations they make. The
// label and its gradient are set up and built once beforehand, so the cost of that first build
// stays out of both figures.
void UiTextRebuildWithGradient(benchmark::State& state) {
    Engine engine;
    engine.services().provide(std::make_unique<Fonts>());
    SceneObject& label = engine.createObject("label");
    label.addComponent<RectTransform>().sizeDelta = {1000, 200};
    auto& text = label.addComponent<Text>();
    text.setText("High Score : 1234567890 and Score : 4567");  // 40 characters
    auto& gradient = label.addComponent<UITextGradient>();
    gradient.m_color1 = {1.0f, 0.8f, 0.2f, 1.0f};
    gradient.m_color2 = {1.0f, 0.3f, 0.1f, 1.0f};
    const UiRect rect = text.rect();
    text.vertices(rect);  // the first build sizes the storage

    const long long before = bench::allocationCount();
    for (auto _ : state) {
        // Marking the text dirty makes the next call build the vertices anew instead of reusing
        // the last ones.
        text.setVerticesDirty();
        benchmark::DoNotOptimize(text.vertices(rect).data());
    }
    // Read before the counters are filled in, since adding them allocates too. The difference is
    // averaged over the iterations: 500 allocations in 1000 rebuilds would read 0.5.
    const long long after = bench::allocationCount();
    state.counters["vertices"] = static_cast<double>(text.vertices(rect).size());
    state.counters["allocs_per_rebuild"] =
        benchmark::Counter(static_cast<double>(after - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(UiTextRebuildWithGradient)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace quenzo

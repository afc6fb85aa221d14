// What a preference write costs the frame it happens in: the write plus the frame-end flush.
#include "platform/local/PreferenceStoreSqlite.h"
#include "tools/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace quenzo {
namespace {

namespace fs = std::filesystem;

// A store in a fresh temp folder, removed afterwards.
class BenchStore {
public:
    BenchStore() : folder_(tools::makeTempFolder("quenzo-bench")) {
        store_ = PreferenceStoreSqlite::open(folder_);
    }
    ~BenchStore() {
        store_.reset();
        std::error_code error;
        fs::remove_all(folder_, error);
    }

    PreferenceStore& store() { return *store_; }

private:
    fs::path folder_;
    std::unique_ptr<PreferenceStore> store_;
};

// A changed int committed durably, as at the end of a frame that wrote the best score.
void BM_PreferenceStoreIntWriteAndFlush(benchmark::State& state) {
    BenchStore bench;
    int value = 0;
    for (auto _ : state) {
        bench.store().setInt("BestScoreBuilding", ++value);
        bench.store().flush();
    }
}
BENCHMARK(BM_PreferenceStoreIntWriteAndFlush);

// The flush every frame ends with when nothing was written.
void BM_PreferenceStoreFlushWithNothingPending(benchmark::State& state) {
    BenchStore bench;
    bench.store().setInt("BestScoreBuilding", 1);
    bench.store().flush();
    for (auto _ : state) {
        bench.store().flush();
    }
}
BENCHMARK(BM_PreferenceStoreFlushWithNothingPending);

// The final state line's copy of a store of many keys (a store grown by a script or a damaged
// install): linear in the keys.
void BM_PreferenceStoreAllValues(benchmark::State& state) {
    BenchStore bench;
    for (int i = 0; i < state.range(0); ++i) {
        bench.store().setInt("key " + std::to_string(i), i);
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(bench.store().allValues());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PreferenceStoreAllValues)->Arg(1000)->Arg(188000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenzo

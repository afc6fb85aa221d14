// One frame of the play scene (logic and physics) with a bot game at score 100 and every pool
// ring live on the stack; the CPU a dropped ring costs early and late in a game; and the resident
// memory of long games.
//
// Frame times: after the bot has reached 100 points and played on for 10 s, 60 s of play, each
// frame timed on the thread's CPU clock; the counters give the median, the 99th percentile and
// the heap allocations per frame. Per drop: the game is brought to the score with set-down rings
// (see below), then the bot plays 10 rings; CPU and frames are per scored ring, with the heap
// allocations per frame over those rings.
//
// Memory: a ten-minute bot game (each ring swings, is tapped over the stick and falls the whole
// way), and games to 1 000 and 10 000 points whose rings are set down on the stack. The rings
// shrink while the stick grows by a full ring's thickness per landing, so late rings fall from
// hundreds of units up (about 14 s a ring near 10 000), and the bot stalls on a ring that never
// passes the stick anyway. There the bot plays to 20; then every ring in play is dropped by a tap
// as the bot does and, right after that frame, moved onto the stick's axis 0.1 above the top
// ring, so that the game's own triggers, scoring, placement and relocations handle it (a ring
// that settles without scoring is lifted and dropped again, counted in "retries"). Growth is
// VmRSS at the end less VmRSS at 20 points (the whole pool in use); peak is VmHWM of the process.
#include "app/AutoplayBot.h"
#include "app/QuenzoProduct.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Fonts.h"
#include "gameplay/GameManager.h"
#include "platform/Settings.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "platform/local/RunServices.h"
#include "scenes/GameScene.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include "bench/AllocationCounter.h"

#include <algorithm>
#include <ctime>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace quenzo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct BotGame {
    engine::Engine engine{1};
    RunServices runServices{engine, QuenzoProduct::describe()};
    AutoplayBot bot{engine, 0.0};
    engine::Subscription pump;
    bool tapPending = false;
    int retries = 0;

    BotGame() {
        engine::Log::setConsoleEnabled(false);
        runServices.settings(Settings{});
        runServices.system(engine::RunMode::Headless);
        runServices.fonts(std::make_unique<engine::Fonts>());
        runServices.preferences(std::make_unique<PreferenceStoreMemory>());
        registerScenes(engine.scenes());
        pump = engine.addFramePump([this] {
            bot.pump();
            if (tapPending) {
                tapPending = false;
                engine.input().pressPointer({0.5f, 0.5f});
                engine.input().releasePointer();
            }
        });
        bot.setEnabled(true);
        engine.scenes().load("Game");
        engine.loadPendingScene();
    }

    GameManager* game() { return GameManager::gameManagerInstance.get(); }
    // Drops the ring in play onto `top` (the top ring of the stack) and plays until it scores;
    // false if it did not score within a few tries.
    bool setDownOn(engine::SceneObject& top) {
        engine::SceneObject* ring = game()->lastRing.get();
        const int score = game()->score;
        tapPending = true;
        engine.frame(kFrame);  // the tap drops the ring: it gets its body
        const float scale = ring->transform().localScale().y;
        // High enough that the inside trigger meets the stick before the ring touches the top
        // ring, as it does in a real fall.
        const float gap = 0.1f;
        const float y = top.transform().position().y +
                        GameGeometry::ringMinorRadius * (top.transform().localScale().y + scale) +
                        gap;
        for (int attempt = 0; attempt < 3 && game()->score == score; ++attempt) {
            // A ring that settled without scoring is lifted and dropped again (counted).
            retries += attempt > 0 ? 1 : 0;
            ring->transform().setPosition({0.0f, y + 0.3f * static_cast<float>(attempt), 0.0f});
            for (int i = 0; i < 60 && game()->score == score; ++i) {
                engine.frame(kFrame);
            }
        }
        return game()->score == score + 1;
    }
    // Plays to `score` with set-down rings, after the bot has played to 20.
    bool setDownTo(int score) {
        bot.setEnabled(false);
        engine::Ref<engine::SceneObject> top;
        while (game() != nullptr && !game()->isGameOver && game()->score < score) {
            engine::SceneObject* next = game()->lastRing.get();
            engine::SceneObject* below = top.get();
            if (below == nullptr) {
                // The ring that scored last: the pool entry before the ring in play.
                const int index = (game()->s + 18) % 20;
                below = game()->pooledObjects[static_cast<std::size_t>(index)].get();
            }
            if (next == nullptr || below == nullptr || !setDownOn(*below)) {
                return false;
            }
            top = *next;
        }
        return game() != nullptr && game()->score >= score;
    }
    // Plays until the score is reached, the game is lost or the time is up.
    bool playTo(int score, double seconds) {
        for (double t = 0; t < seconds; t += kFrame) {
            engine.frame(kFrame);
            if (game() != nullptr && (game()->score >= score || game()->isGameOver)) {
                break;
            }
        }
        return game() != nullptr && game()->score >= score;
    }
};

void GameFrameAtScore100(benchmark::State& state) {
    BotGame bot;
    if (!bot.playTo(100, 2000.0)) {
        state.SkipWithError("the bot game did not reach 100 points");
        return;
    }
    for (auto _ : state) {
        bot.engine.frame(kFrame);
    }
    state.counters["score"] = bot.game()->score;
}
BENCHMARK(GameFrameAtScore100)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) * 1e-6;
}

void GameFrameTimesAtScore100(benchmark::State& state) {
    constexpr int kWarmUpFrames = 600;
    constexpr int kFrames = 3600;
    for (auto _ : state) {
        BotGame bot;
        if (!bot.playTo(100, 2000.0)) {
            state.SkipWithError("the bot game did not reach 100 points");
            return;
        }
        for (int i = 0; i < kWarmUpFrames; ++i) {
            bot.engine.frame(kFrame);
        }
        std::vector<double> times;
        times.reserve(kFrames);
        const long long allocationsBefore = bench::allocationCount();
        for (int i = 0; i < kFrames; ++i) {
            const double start = threadCpuMilliseconds();
            bot.engine.frame(kFrame);
            times.push_back(threadCpuMilliseconds() - start);
        }
        const long long allocations = bench::allocationCount() - allocationsBefore;
        std::sort(times.begin(), times.end());
        state.counters["median_ms"] = times[times.size() / 2];
        state.counters["p99_ms"] = times[times.size() * 99 / 100];
        state.counters["allocs_per_frame"] =
            static_cast<double>(allocations) / static_cast<double>(kFrames);
        state.counters["score"] = bot.game()->score;
    }
}
BENCHMARK(GameFrameTimesAtScore100)->Iterations(1)->Unit(benchmark::kSecond);

void CpuPerDrop(benchmark::State& state) {
    constexpr int kDrops = 10;
    const int target = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BotGame bot;
        if (!bot.playTo(20, 600.0) || !bot.setDownTo(target)) {
            state.SkipWithError("the game did not reach its score");
            return;
        }
        bot.bot.setEnabled(true);
        const int start = bot.game()->score;
        const long long allocationsBefore = bench::allocationCount();
        const double cpuStart = threadCpuMilliseconds();
        int frames = 0;
        while (frames < 60 * 60 * kDrops && !bot.game()->isGameOver &&
               bot.game()->score < start + kDrops) {
            bot.engine.frame(kFrame);
            ++frames;
        }
        const long long allocations = bench::allocationCount() - allocationsBefore;
        const int drops = bot.game()->score - start;
        if (drops == 0) {
            state.SkipWithError("the bot scored no ring");
            return;
        }
        state.counters["ms_per_drop"] = (threadCpuMilliseconds() - cpuStart) / drops;
        state.counters["frames_per_drop"] = static_cast<double>(frames) / drops;
        state.counters["allocs_per_frame"] = static_cast<double>(allocations) / frames;
        state.counters["score"] = bot.game()->score;
    }
}
BENCHMARK(CpuPerDrop)->Arg(100)->Arg(5000)->Iterations(1)->Unit(benchmark::kSecond);

// Kilobytes of a field of /proc/self/status (VmRSS, VmHWM); 0 where there is none.
double statusKilobytes(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field + ":", 0) == 0) {
            return std::stod(line.substr(field.size() + 1));
        }
    }
    return 0.0;
}

// A bot game of ten minutes: about 180 points with seed 1, where a wandering ring whose eight
// quadrants all lie on one side of the stick never passes over it and the bot waits for good.
void BotGameMemory(benchmark::State& state) {
    for (auto _ : state) {
        BotGame bot;
        bot.playTo(20, 600.0);
        const double start = statusKilobytes("VmRSS");
        bot.playTo(std::numeric_limits<int>::max(), 600.0);
        state.counters["score"] = bot.game()->score;
        state.counters["rss_growth_kb"] = statusKilobytes("VmRSS") - start;
        state.counters["peak_kb"] = statusKilobytes("VmHWM");
    }
}
BENCHMARK(BotGameMemory)->Iterations(1)->Unit(benchmark::kSecond);

void SetDownGameMemory(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BotGame bot;
        if (!bot.playTo(20, 600.0)) {
            state.SkipWithError("the bot game did not reach 20 points");
            return;
        }
        const double start = statusKilobytes("VmRSS");
        if (!bot.setDownTo(target)) {
            const std::string error =
                "a set-down ring did not score at " + std::to_string(bot.game()->score);
            state.SkipWithError(error.c_str());
            return;
        }
        state.counters["score"] = bot.game()->score;
        state.counters["rss_growth_kb"] = statusKilobytes("VmRSS") - start;
        state.counters["peak_kb"] = statusKilobytes("VmHWM");
        state.counters["retries"] = bot.retries;
    }
}
BENCHMARK(SetDownGameMemory)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quenzo

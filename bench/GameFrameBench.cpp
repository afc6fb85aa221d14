// One frame of the play scene (logic and physics) with a bot game at score 100 and every pool
// ring live on the stack; and the resident memory of a bot game at 1 000 and 10 000 points.
#include "app/AutoplayBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "gameplay/GameManager.h"
#include "platform/Preferences.h"
#include "platform/local/PreferenceStoreMemory.h"
#include "scenes/Scenes.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace quenzo {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct BotGame {
    PreferenceStoreMemory store;
    engine::Engine engine{1};
    AutoplayBot bot{engine, 0.0};

    BotGame() {
        engine::Log::setConsoleEnabled(false);
        Preferences::set(&store);
        registerScenes(engine.scenes());
        engine.addFramePump([this] { bot.pump(); });
        bot.setEnabled(true);
        engine.scenes().load("Game");
        engine.loadPendingScene();
    }
    ~BotGame() { Preferences::set(nullptr); }

    GameManager* game() { return GameManager::gameManagerInstance.get(); }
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

void BotGameMemory(benchmark::State& state) {
    const int target = static_cast<int>(state.range(0));
    for (auto _ : state) {
        BotGame bot;
        bot.playTo(20, 600.0);
        const double start = statusKilobytes("VmRSS");
        bot.playTo(target, 60.0 * target);
        state.counters["score"] = bot.game()->score;
        state.counters["rss_growth_kb"] = statusKilobytes("VmRSS") - start;
        state.counters["peak_kb"] = statusKilobytes("VmHWM");
    }
}
BENCHMARK(BotGameMemory)->Arg(1000)->Arg(10000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
}  // namespace quenzo

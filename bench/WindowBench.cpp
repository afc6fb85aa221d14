// The game in a real window on a virtual display with software GL: the frame times of a bot game
// and of the menu with its panels animating, and the cold start of `quenzo --scene Game` and of
// a first run's menu to the first drawn frame. All run the built binary (QUENZO_BINARY, set by
// ./dev bench) on an Xvfb of their own, and are skipped without either.
#include "tests/app/VirtualDisplay.h"
#include "tools/support/ChildProcess.h"
#include "tools/support/TempFolder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numeric>
#include <sstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

struct FrameTime {
    double endUnixSeconds = 0;
    double workMilliseconds = 0;
};

double unixNow() {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

class WindowRun {
public:
    // Null (with the reason in `why`) when there is no binary or no virtual display.
    static std::unique_ptr<WindowRun> prepare(std::string& why) {
        const char* binary = std::getenv("QUENZO_BINARY");
        if (binary == nullptr || !std::filesystem::exists(binary)) {
            why = "set QUENZO_BINARY to the built quenzo (./dev bench does)";
            return nullptr;
        }
        auto display = test::VirtualDisplay::start(540, 960);
        if (!display) {
            why = "no Xvfb to open a window on";
            return nullptr;
        }
        std::filesystem::path folder = tools::makeTempFolder("quenzo-window-bench");
        if (folder.empty()) {
            why = "no scratch folder could be made";
            return nullptr;
        }
        return std::unique_ptr<WindowRun>(
            new WindowRun(binary, std::move(display), std::move(folder)));
    }

    ~WindowRun() { std::filesystem::remove_all(folder_); }

    // Runs a scene in a window for `frames` frames, with a fresh data folder and the script's
    // lines, and returns every frame's time.
    std::vector<FrameTime> run(uint64_t frames, bool autoplay, const std::string& scene = "Game",
                               const std::string& script = "") {
        std::filesystem::remove_all(folder_ / "data");
        const std::string times = (folder_ / "frames.txt").string();
        const std::string scriptFile = (folder_ / "script.txt").string();
        std::ofstream(scriptFile) << script;
        std::vector<std::string> store{binary_,
                                       "--scene",
                                       scene,
                                       "--script",
                                       scriptFile,
                                       "--seed",
                                       "1",
                                       "--data-dir",
                                       (folder_ / "data").string(),
                                       "--frames",
                                       std::to_string(frames),
                                       "--frame-times",
                                       times};
        if (autoplay) {
            store.emplace_back("--autoplay");
        }
        started_ = unixNow();
        const pid_t child = tools::quietSpawn(std::move(store));
        if (child == 0) {
            return {};
        }
        tools::waitForChild(child);

        std::vector<FrameTime> result;
        std::ifstream in(times);
        std::string line;
        std::getline(in, line);  // the header
        while (std::getline(in, line)) {
            std::istringstream fields(line);
            FrameTime frame;
            if (fields >> frame.endUnixSeconds >> frame.workMilliseconds) {
                result.push_back(frame);
            }
        }
        return result;
    }

    // When the last run was started, in Unix seconds.
    double started() const { return started_; }

private:
    WindowRun(std::string binary, std::unique_ptr<test::VirtualDisplay> display,
              std::filesystem::path folder)
        : binary_(std::move(binary)), display_(std::move(display)), folder_(std::move(folder)) {}

    std::string binary_;
    std::unique_ptr<test::VirtualDisplay> display_;
    std::filesystem::path folder_;
    double started_ = 0;
};

double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    const auto index = static_cast<std::size_t>(fraction * static_cast<double>(values.size() - 1));
    return values[index];
}

// The goal for a frame's work at 540 x 960 on software GL pinned to two cores
// (taskset -c 0,1 ./dev bench --benchmark_filter=Window): a median of 10 ms and a 99th
// percentile within one refresh at 60 Hz. `within_goal` reads 1 when a run meets both.
constexpr double kGoalMedianMs = 10.0;
constexpr double kGoalP99Ms = 16.7;

// Reports the median and 99th percentile of the frames' work after the warm-up, and of the
// interval between frames (what the player sees, the wait for the next refresh included) with
// the frames per second; false (and the benchmark skipped) when the run drew fewer frames than
// asked.
bool reportFrameWork(benchmark::State& state, const std::vector<FrameTime>& frames, uint64_t warmUp,
                     uint64_t measured) {
    if (frames.size() < warmUp + measured) {
        state.SkipWithError("the window run drew too few frames");
        return false;
    }
    std::vector<double> work;
    std::vector<double> interval;
    for (std::size_t i = warmUp; i < frames.size(); ++i) {
        work.push_back(frames[i].workMilliseconds);
        interval.push_back((frames[i].endUnixSeconds - frames[i - 1].endUnixSeconds) * 1000.0);
    }
    const double median = percentile(work, 0.5);
    const double p99 = percentile(work, 0.99);
    state.SetIterationTime(median / 1000.0);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["interval_median_ms"] = percentile(interval, 0.5);
    state.counters["interval_p99_ms"] = percentile(interval, 0.99);
    state.counters["fps"] = static_cast<double>(interval.size()) * 1000.0 /
                            std::accumulate(interval.begin(), interval.end(), 0.0);
    state.counters["within_goal"] = median <= kGoalMedianMs && p99 <= kGoalP99Ms ? 1.0 : 0.0;
    return true;
}

// 1 000 frames of a bot game after a second of warm-up (shaders, first uploads, pool rings).
void WindowFrameOfABotGame(benchmark::State& state) {
    constexpr uint64_t kWarmUp = 60;
    constexpr uint64_t kMeasured = 1000;
    std::string why;
    auto window = WindowRun::prepare(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const std::vector<FrameTime> frames = window->run(kWarmUp + kMeasured, true);
        if (!reportFrameWork(state, frames, kWarmUp, kMeasured)) {
            return;
        }
    }
}
BENCHMARK(WindowFrameOfABotGame)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

// The menu with its panels coming and going: the info panel pops in and fades out every 0.7 s
// and the more-games panel fades in on the back key every 2.8 s, so most frames animate one.
void WindowFrameOfTheMenuWithPanelsAnimating(benchmark::State& state) {
    constexpr uint64_t kWarmUp = 60;
    constexpr uint64_t kMeasured = 1000;
    // No launch ad, so nothing covers the menu after the accept.
    std::string script = "0 pref LaunchAdStatusInRemoteConfig int 0\n0.1 click playButton\n";
    for (int cycle = 0; cycle < 40; ++cycle) {
        const double at = 1.0 + 2.8 * cycle;
        for (int i = 0; i < 3; ++i) {
            script += std::to_string(at + 0.7 * i) + " click InfoPanelAcive\n";
            script += std::to_string(at + 0.7 * i + 0.35) + " click InfoPanelInActive\n";
        }
        script += std::to_string(at + 2.1) + " back\n";
        script += std::to_string(at + 2.6) + " back\n";
    }
    std::string why;
    auto window = WindowRun::prepare(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const std::vector<FrameTime> frames =
            window->run(kWarmUp + kMeasured, false, "FirstScene", script);
        if (!reportFrameWork(state, frames, kWarmUp, kMeasured)) {
            return;
        }
    }
}
BENCHMARK(WindowFrameOfTheMenuWithPanelsAnimating)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The goal for either scene's cold start.
constexpr double kGoalFirstFrameMs = 250.0;

// From starting the process to the end of its first drawn frame (window open, scene built,
// drawn and presented): the play scene, and a first run's menu with its consent card.
void ColdStartToFirstFrame(benchmark::State& state, const std::string& scene) {
    std::string why;
    auto window = WindowRun::prepare(why);
    if (!window) {
        state.SkipWithError(why.c_str());
        return;
    }
    for (auto _ : state) {
        const std::vector<FrameTime> frames = window->run(1, false, scene);
        if (frames.empty()) {
            state.SkipWithError("the window run drew no frame");
            return;
        }
        const double seconds = frames.front().endUnixSeconds - window->started();
        state.SetIterationTime(seconds);
        state.counters["first_frame_ms"] = seconds * 1000.0;
        state.counters["within_goal"] = seconds * 1000.0 <= kGoalFirstFrameMs ? 1.0 : 0.0;
    }
}
BENCHMARK_CAPTURE(ColdStartToFirstFrame, Game, std::string("Game"))
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ColdStartToFirstFrame, FirstScene, std::string("FirstScene"))
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quenzo

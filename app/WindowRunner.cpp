#include "app/WindowRunner.h"

#include "app/Options.h"
#include "app/WallClock.h"
#include "engine/core/Log.h"
#include "engine/input/EventSource.h"
#include "engine/input/SdlEventSource.h"
#include "engine/render/RendererGL.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace quenzo {

namespace {

// The window's events, then those of the source installed before (the script player).
class WindowThenScript final : public engine::EventSource {
public:
    WindowThenScript(engine::EventSource& window, engine::EventSource* script)
        : window_(window), script_(script) {}

    void beginFrame(int steps) override {
        window_.beginFrame(steps);
        if (script_ != nullptr) {
            script_->beginFrame(steps);
        }
    }
    void pumpEvents(engine::World& world, engine::Input& input) override {
        window_.pumpEvents(world, input);
        if (script_ != nullptr) {
            script_->pumpEvents(world, input);
        }
    }

private:
    engine::EventSource& window_;
    engine::EventSource* script_;
};

}  // namespace

// One shot per time, in time order; with several times each file name gets its number.
std::vector<WindowRunner::Shot> WindowRunner::shotsOf(const std::filesystem::path& file,
                                                      std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::vector<Shot> shots;
    for (std::size_t i = 0; i < times.size(); ++i) {
        std::filesystem::path numbered = file;
        if (times.size() > 1) {
            numbered.replace_filename(file.stem().string() + "-" + std::to_string(i + 1) +
                                      file.extension().string());
        }
        shots.push_back({times[i], numbered});
    }
    return shots;
}

WindowRunner::Created WindowRunner::create(const Options& options, WallClock& clock) {
    auto window = engine::WindowSdl::create({});
    if (!window.window) {
        return {nullptr, fmt::format("cannot open a window: {}", window.error)};
    }
    auto renderer = engine::RendererGL::create(*window.window);
    if (!renderer.renderer) {
        return {nullptr, fmt::format("cannot draw in the window: {}", renderer.error)};
    }
    std::unique_ptr<WindowRunner> runner(
        new WindowRunner(clock, std::move(window.window), std::move(renderer.renderer)));
    if (options.screenshotFile) {
        runner->shots_ = shotsOf(*options.screenshotFile, options.screenshotAtSeconds);
    }
    runner->frameLimit_ = options.frames;
    runner->secondsLimit_ = options.seconds;
    runner->speed_ = options.speed;
    if (options.frameTimesFile) {
        runner->frameTimesFile_ = options.frameTimesFile;
        // An hour at 60 frames a second before the list ever grows during the run.
        runner->frameTimes_.reserve(60 * 3600);
    }
    return {std::move(runner), {}};
}

WindowRunner::WindowRunner(WallClock& clock, std::unique_ptr<engine::WindowSdl> window,
                           std::unique_ptr<engine::RendererGL> renderer)
    : clock_(clock), window_(std::move(window)), renderer_(std::move(renderer)) {
    engine::WindowSdl& surface = *window_;
    events_ = std::make_unique<engine::SdlEventSource>([&surface] { return surface.windowSize(); });
}

WindowRunner::~WindowRunner() = default;

void WindowRunner::run(engine::Engine& engine, const std::function<bool()>& stopRequested) {
    engine::EventSource* script = engine.eventSource();
    WindowThenScript events(*events_, script);
    engine.setEventSource(&events);
    engine.setRenderer(renderer_.get());
    engine.time().setFixedSteps(false);

    const double framePeriod = 1.0 / std::max(window_->refreshRate(), 1);
    double last = clock_.now();
    // The first frame counts as one refresh, so its updates see a sensible delta time.
    double delta = framePeriod;
    uint64_t frames = 0;
    while (true) {
        const double frameStart = clock_.now();
        engine.advance(delta * speed_, stopRequested);
        ++frames;

        bool shotsDone = false;
        if (nextShot_ < shots_.size() &&
            engine.time().realtimeSinceStartup() >= shots_[nextShot_].atSeconds) {
            if (!engine::Screenshot::capture(shots_[nextShot_].file.string(),
                                             window_->drawableSize())) {
                screenshotFailed_ = true;
            }
            ++nextShot_;
            // The last shot ends a run that has no length of its own.
            shotsDone = nextShot_ == shots_.size() && !frameLimit_ && !secondsLimit_;
        }
        window_->present();
        if (frameTimesFile_) {
            const double unixNow =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            frameTimes_.push_back({unixNow, (clock_.now() - frameStart) * 1000.0});
        }
        const bool framesDone = frameLimit_ && frames >= *frameLimit_;
        const bool secondsDone =
            secondsLimit_ && engine.time().realtimeSinceStartup() >= *secondsLimit_;
        if (shotsDone || framesDone || secondsDone || events_->quitRequested() ||
            (stopRequested && stopRequested())) {
            break;
        }

        // Without vsync (virtual displays) the frame would spin; wait out the refresh instead.
        clock_.sleepFor(framePeriod - (clock_.now() - frameStart));
        const double now = clock_.now();
        delta = now - last;
        last = now;
    }

    if (nextShot_ < shots_.size()) {
        engine::Log::error("[app] the run ended before its screenshot at {} s",
                           shots_[nextShot_].atSeconds);
        screenshotFailed_ = true;
    }
    engine.setRenderer(nullptr);
    engine.setEventSource(script);
    writeFrameTimes();
}

void WindowRunner::writeFrameTimes() const {
    if (!frameTimesFile_) {
        return;
    }
    std::ofstream out(*frameTimesFile_);
    out << "end_unix_seconds work_ms\n";
    for (const FrameTime& frame : frameTimes_) {
        out << fmt::format("{:.6f} {:.4f}\n", frame.endUnixSeconds, frame.workMilliseconds);
    }
    if (!out) {
        engine::Log::error("[app] could not write frame times to {}", frameTimesFile_->string());
    }
}

}  // namespace quenzo

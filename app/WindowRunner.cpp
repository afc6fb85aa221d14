/*
 * Drives the engine frame by frame: advance, take a screenshot that is due, wait and present, test
 * the end conditions, then measure the time for the next advance. create() copies the limits and
 * the shot list from the options, and run() walks that list with nextShot_. When presenting does
 * not hold frames to the display's refresh, a pacer does. Frame times gather in memory and go to
 * their file after the loop, so writing them does not slow a frame.
 */
#include "app/WindowRunner.h"

#include "app/FramePacer.h"
#include "app/GameWindow.h"
#include "app/Options.h"
#include "app/QuenzoProduct.h"
#include "app/WallClock.h"
#include "engine/core/Log.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <fstream>

namespace quenzo {

// One shot per time, in time order; with several times each file name gets its number.
std::vector<WindowRunner::Shot> WindowRunner::shotsOf(const std::filesystem::path& file,
                                                      std::vector<double> times) {
    // Sorting lets run() look at just the next shot. For shot.png at 5 and 2 seconds the files are
    // shot-1.png at 2 s and shot-2.png at 5 s; a single time keeps the name as given.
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
    GameWindow::Opened window = GameWindow::open(QuenzoProduct::describe().name);
    if (!window.window) {
        return {nullptr, window.error};
    }
    std::unique_ptr<WindowRunner> runner(new WindowRunner(clock, std::move(window.window)));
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

WindowRunner::WindowRunner(WallClock& clock, std::unique_ptr<GameWindow> window)
    : clock_(clock), window_(std::move(window)) {}

WindowRunner::~WindowRunner() = default;

engine::RendererGL& WindowRunner::renderer() {
    return window_->renderer();
}

void WindowRunner::run(engine::Engine& engine, const std::function<bool()>& stopRequested) {
    window_->attach(engine);
    engine::WindowSdl& window = window_->window();
    // A rate below 1 counts as 1, which avoids a division by zero and gives a period of one
    // second.
    const double framePeriod = 1.0 / std::max(window.refreshRate(), 1);
    std::optional<FramePacer> pacer;
    if (!window.presentsOnRefresh()) {
        pacer.emplace(clock_, framePeriod);
    }
    double last = clock_.now();
    // The first frame counts as one refresh, so its updates see a sensible delta time.
    double delta = framePeriod;
    uint64_t frames = 0;
    while (true) {
        const double frameStart = clock_.now();
        engine.advance(delta * speed_, stopRequested);
        ++frames;

        bool shotsDone = false;
        // At most one shot a frame, so two with the same time are taken in successive frames. The
        // capture comes before present(), after which the drawn buffer's content is no longer
        // defined.
        if (nextShot_ < shots_.size() &&
            engine.time().realtimeSinceStartup() >= shots_[nextShot_].atSeconds) {
            if (!engine::Screenshot::capture(shots_[nextShot_].file.string(),
                                             window.drawableSize())) {
                screenshotFailed_ = true;
            }
            // A failed shot is passed over, not tried again.
            ++nextShot_;
            // The last shot ends a run that has no length of its own.
            shotsDone = nextShot_ == shots_.size() && !frameLimit_ && !secondsLimit_;
        }
        // The frame's work is its drawing and its present, without the wait for the refresh.
        double waited = 0.0;
        if (pacer) {
            // Drawing is finished before the wait is timed, so its cost counts as work and not as
            // waiting.
            window.finishDrawing();
            const double beforeWait = clock_.now();
            pacer->waitForRefresh();
            waited = clock_.now() - beforeWait;
        }
        window.present();
        if (frameTimesFile_) {
            const double unixNow =
                std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch())
                    .count();
            // A frame that took 16 ms with 10 ms of waiting is kept as 6 ms.
            frameTimes_.push_back({unixNow, (clock_.now() - frameStart - waited) * 1000.0});
        }
        // Tested after present(), so the last frame is shown and even a limit of 0 runs one frame.
        const bool framesDone = frameLimit_ && frames >= *frameLimit_;
        const bool secondsDone =
            secondsLimit_ && engine.time().realtimeSinceStartup() >= *secondsLimit_;
        if (shotsDone || framesDone || secondsDone || window_->quitRequested() ||
            (stopRequested && stopRequested())) {
            break;
        }

        if (!pacer) {
            clock_.sleepFor(
                FramePacer::restAfterVsyncPresent(clock_.now() - frameStart, framePeriod));
        }
        // One reading ends this delta and starts the next, so time spent waiting or saving a shot
        // is counted and none is lost between frames.
        const double now = clock_.now();
        delta = now - last;
        last = now;
    }

    if (nextShot_ < shots_.size()) {
        engine::Log::error("[app] the run ended before its screenshot at {} s",
                           shots_[nextShot_].atSeconds);
        screenshotFailed_ = true;
    }
    window_->detach(engine);
    writeFrameTimes();
}

void WindowRunner::writeFrameTimes() const {
    if (!frameTimesFile_) {
        return;
    }
    // If the file cannot be opened, the writes do nothing and the test at the end reports it.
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

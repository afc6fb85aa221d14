#include "app/WindowRunner.h"

#include "app/Options.h"
#include "app/WallClock.h"
#include "engine/core/Engine.h"
#include "engine/core/EventSource.h"
#include "engine/input/SdlEventSource.h"
#include "engine/render/RendererGL.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowSdl.h"

#include <fmt/format.h>

#include <algorithm>

namespace quenzo {

namespace {

// The window's events, then those of the source installed before (the script player).
class WindowThenScript final : public engine::EventSource {
public:
    WindowThenScript(engine::EventSource& window, engine::EventSource* script)
        : window_(window), script_(script) {}

    void pumpEvents(engine::Engine& engine) override {
        window_.pumpEvents(engine);
        if (script_ != nullptr) {
            script_->pumpEvents(engine);
        }
    }

private:
    engine::EventSource& window_;
    engine::EventSource* script_;
};

}  // namespace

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
        runner->screenshotFile_ = options.screenshotFile;
        runner->screenshotAtSeconds_ = options.screenshotAtSeconds.value_or(0.0);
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

    const double framePeriod = 1.0 / std::max(window_->refreshRate(), 1);
    double last = clock_.now();
    // The first frame counts as one refresh, so its updates see a sensible delta time.
    double delta = framePeriod;
    while (true) {
        const double frameStart = clock_.now();
        engine.frame(delta);

        bool shotTaken = false;
        if (screenshotFile_ && engine.time().realtimeSinceStartup() >= screenshotAtSeconds_) {
            screenshotFailed_ =
                !engine::Screenshot::capture(screenshotFile_->string(), window_->drawableSize());
            shotTaken = true;
        }
        window_->present();
        if (shotTaken || events_->quitRequested() || (stopRequested && stopRequested())) {
            break;
        }

        // Without vsync (virtual displays) the frame would spin; wait out the refresh instead.
        clock_.sleepFor(framePeriod - (clock_.now() - frameStart));
        const double now = clock_.now();
        delta = now - last;
        last = now;
    }

    engine.setRenderer(nullptr);
    engine.setEventSource(script);
}

}  // namespace quenzo

#include "app/web/BrowserLoop.h"

#include "app/WallClock.h"
#include "engine/input/EventSource.h"
#include "engine/input/SdlEventSource.h"
#include "engine/render/RendererGL.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"

#include <emscripten.h>
#include <fmt/format.h>

namespace quenzo {

namespace {

// The window's events, then those of the source installed before (the script player).
class WindowThenScript final : public engine::EventSource {
public:
    WindowThenScript(engine::EventSource& window, engine::EventSource* script)
        : window_(window), script_(script) {}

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

// The page cannot ask the display's rate, so the first frame counts as one refresh of a common
// display, for its updates to see a sensible delta time. A tab hidden for a while (the browser
// stops calling then) is not caught up in one leap: the engine clamps a measured frame, as it
// does in the window.
constexpr double kFirstFrameSeconds = 1.0 / 60.0;

}  // namespace

BrowserLoop::Created BrowserLoop::create(const Options& options, WallClock& clock) {
    auto window = engine::WindowSdl::create({});
    if (!window.window) {
        return {nullptr, fmt::format("cannot open a window: {}", window.error)};
    }
    auto renderer = engine::RendererGL::create(*window.window);
    if (!renderer.renderer) {
        return {nullptr, fmt::format("cannot draw in the window: {}", renderer.error)};
    }
    std::unique_ptr<BrowserLoop> loop(
        new BrowserLoop(clock, std::move(window.window), std::move(renderer.renderer)));
    loop->frameLimit_ = options.frames;
    loop->secondsLimit_ = options.seconds;
    return {std::move(loop), {}};
}

BrowserLoop::BrowserLoop(WallClock& clock, std::unique_ptr<engine::WindowSdl> window,
                         std::unique_ptr<engine::RendererGL> renderer)
    : clock_(clock), window_(std::move(window)), renderer_(std::move(renderer)) {
    engine::WindowSdl& surface = *window_;
    events_ = std::make_unique<engine::SdlEventSource>([&surface] { return surface.windowSize(); });
}

BrowserLoop::~BrowserLoop() = default;

void BrowserLoop::start(engine::Engine& engine, std::function<bool()> stopRequested,
                        std::function<void()> onEnd) {
    engine_ = &engine;
    stopRequested_ = std::move(stopRequested);
    onEnd_ = std::move(onEnd);
    script_ = engine.eventSource();
    windowThenScript_ = std::make_unique<WindowThenScript>(*events_, script_);
    engine.setEventSource(windowThenScript_.get());
    engine.setRenderer(renderer_.get());
    engine.time().setFixedSteps(false);
    last_ = clock_.now();
    // 0 frames a second: at the display's refresh. Returns at once; main has nothing after it.
    emscripten_set_main_loop_arg(&BrowserLoop::frameOf, this, 0, 0);
}

void BrowserLoop::frameOf(void* loop) {
    static_cast<BrowserLoop*>(loop)->frame();
}

void BrowserLoop::frame() {
    engine::Engine& engine = *engine_;
    const double now = clock_.now();
    const double delta = drawnOnce_ ? now - last_ : kFirstFrameSeconds;
    last_ = now;
    engine.advance(delta, stopRequested_);
    ++frames_;
    window_->present();
    if (!drawnOnce_) {
        drawnOnce_ = true;
        EM_ASM({
            if (Module.quenzoFirstFrame)
                Module.quenzoFirstFrame();
        });
    }

    const bool framesDone = frameLimit_ && frames_ >= *frameLimit_;
    const bool secondsDone =
        secondsLimit_ && engine.time().realtimeSinceStartup() >= *secondsLimit_;
    if (!framesDone && !secondsDone && !events_->quitRequested() &&
        !(stopRequested_ && stopRequested_())) {
        return;
    }
    emscripten_cancel_main_loop();
    engine.setRenderer(nullptr);
    engine.setEventSource(script_);
    if (onEnd_) {
        std::function<void()> onEnd = std::move(onEnd_);
        onEnd();
    }
}

}  // namespace quenzo

#include "app/web/BrowserLoop.h"

#include "app/GameWindow.h"
#include "app/QuenzoProduct.h"
#include "app/WallClock.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"

#include <emscripten.h>

namespace quenzo {

namespace {

// The page cannot ask the display's rate, so the first frame counts as one refresh of a common
// display, for its updates to see a sensible delta time. A tab hidden for a while (the browser
// stops calling then) is not caught up in one leap: the engine clamps a measured frame, as it
// does in the window.
constexpr double kFirstFrameSeconds = 1.0 / 60.0;

}  // namespace

BrowserLoop::Created BrowserLoop::create(const Options& options, WallClock& clock) {
    GameWindow::Opened window = GameWindow::open(QuenzoProduct::describe().name);
    if (!window.window) {
        return {nullptr, window.error};
    }
    std::unique_ptr<BrowserLoop> loop(new BrowserLoop(clock, std::move(window.window)));
    loop->frameLimit_ = options.frames;
    loop->secondsLimit_ = options.seconds;
    return {std::move(loop), {}};
}

BrowserLoop::BrowserLoop(WallClock& clock, std::unique_ptr<GameWindow> window)
    : clock_(clock), window_(std::move(window)) {}

BrowserLoop::~BrowserLoop() = default;

engine::RendererGL& BrowserLoop::renderer() {
    return window_->renderer();
}

void BrowserLoop::start(engine::Engine& engine, std::function<bool()> stopRequested,
                        std::function<void()> onEnd) {
    engine_ = &engine;
    stopRequested_ = std::move(stopRequested);
    onEnd_ = std::move(onEnd);
    window_->attach(engine);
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
    window_->window().present();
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
    if (!framesDone && !secondsDone && !window_->quitRequested() &&
        !(stopRequested_ && stopRequested_())) {
        return;
    }
    emscripten_cancel_main_loop();
    window_->detach(engine);
    if (onEnd_) {
        std::function<void()> onEnd = std::move(onEnd_);
        onEnd();
    }
}

}  // namespace quenzo

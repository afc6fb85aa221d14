// BrowserLoop: runs the game's frames in a browser tab, one frame per call from the page.
//
// A browser gives its page no loop of its own: it calls back once per display refresh, and the
// page must return each time for anything (input, fetches, drawing) to happen. So where the
// window runner loops, this hands one frame function to emscripten's main loop and returns.
// The pieces are the window runner's (GameWindow): an SDL window on the page's canvas with an
// OpenGL ES 3.0 (WebGL2) context, the GL renderer, the window's events before the script's, shared
// out over a display frame's steps by their times as in the desktop window. Each display frame
// advances the engine by the real time since the last, in the game's fixed steps; after the
// first, the page hears that the game is on screen. When `stopRequested` reads true after a step,
// or the run's --frames (display frames) or --seconds have passed, the loop stops and `onEnd`
// runs, once, outside any frame. Main thread.
#pragma once

#include "app/Options.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace quenzo {

namespace engine {
class Engine;
class RendererGL;
}  // namespace engine

class GameWindow;
class WallClock;

class BrowserLoop {
public:
    struct Created {
        std::unique_ptr<BrowserLoop> loop;
        std::string error;
    };
    static Created create(const Options& options, WallClock& clock);

    ~BrowserLoop();
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    // For the set-up code: the UI source goes to the renderer.
    engine::RendererGL& renderer();

    // Hands the frame to the browser and returns; the loop outlives this call.
    void start(engine::Engine& engine, std::function<bool()> stopRequested,
               std::function<void()> onEnd);

private:
    BrowserLoop(WallClock& clock, std::unique_ptr<GameWindow> window);
    static void frameOf(void* loop);
    void frame();

    WallClock& clock_;
    std::unique_ptr<GameWindow> window_;
    engine::Engine* engine_ = nullptr;
    std::function<bool()> stopRequested_;
    std::function<void()> onEnd_;
    std::optional<uint64_t> frameLimit_;
    std::optional<double> secondsLimit_;
    double last_ = 0.0;
    // Display frames, which --frames counts (each holds as many steps as its time covers).
    uint64_t frames_ = 0;
    bool drawnOnce_ = false;
};

}  // namespace quenzo

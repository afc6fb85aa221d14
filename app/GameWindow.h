// GameWindow: a run's window with its GL renderer and its events, for the desktop and the page.
//
// The window runner (a desktop window) and the browser loop (the page's canvas) each open one
// before the run: open() gives the SDL window (in a page, on its canvas), the GL renderer on it
// and the window's event source, or says why it cannot. attach()
// hands them to the engine for the run: the renderer draws the frames, each display frame's
// steps take the window's events first and then those of the source installed before (the
// script player), so a script can tap a window run too, and the steps follow the real clock.
// detach() takes the renderer back out and puts the earlier source back. Main thread.
#pragma once

#include <memory>
#include <string>

namespace quenzo {

namespace engine {
class Engine;
class EventSource;
class RendererGL;
class SdlEventSource;
class WindowSdl;
}  // namespace engine

class GameWindow {
public:
    struct Opened {
        std::unique_ptr<GameWindow> window;
        std::string error;
    };
    // `title` is the window's caption (the product's name).
    static Opened open(const std::string& title);

    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    engine::WindowSdl& window() { return *window_; }
    // For the set-up code: the UI source goes to the renderer.
    engine::RendererGL& renderer() { return *renderer_; }
    // The player closed the window; the runner ends the run.
    bool quitRequested() const;

    void attach(engine::Engine& engine);
    void detach(engine::Engine& engine);

private:
    GameWindow(std::unique_ptr<engine::WindowSdl> window,
               std::unique_ptr<engine::RendererGL> renderer);

    std::unique_ptr<engine::WindowSdl> window_;
    std::unique_ptr<engine::RendererGL> renderer_;
    std::unique_ptr<engine::SdlEventSource> events_;
    std::unique_ptr<engine::EventSource> windowThenScript_;
    engine::EventSource* script_ = nullptr;
};

}  // namespace quenzo

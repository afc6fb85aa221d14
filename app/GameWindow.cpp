/*
 * Opens an SDL window with a GL renderer and plugs both into an engine for one run. While
 * attached, the engine's event source is a wrapper that asks the window first and then the source
 * that was there before. attach() and detach() must come in pairs, because script_ remembers the
 * source to put back.
 */
#include "app/GameWindow.h"

#include "engine/input/EventSource.h"
#include "engine/input/SdlEventSource.h"
#include "engine/render/RendererGL.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"

#include <fmt/format.h>

namespace quenzo {

namespace {

// The window's events, then those of the source installed before (the script player).
class WindowThenScript final : public engine::EventSource {
public:
    // Borrows both sources; script may be null, which leaves the window's events alone.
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

GameWindow::Opened GameWindow::open(const std::string& title) {
    auto window = engine::WindowSdl::create({.title = title});
    if (!window.window) {
        return {nullptr, fmt::format("cannot open a window: {}", window.error)};
    }
    // The renderer is made on the window while the local result still owns it. If this fails, the
    // window closes on return.
    auto renderer = engine::RendererGL::create(*window.window);
    if (!renderer.renderer) {
        return {nullptr, fmt::format("cannot draw in the window: {}", renderer.error)};
    }
    // The constructor is private, so make_unique cannot reach it.
    return {std::unique_ptr<GameWindow>(
                new GameWindow(std::move(window.window), std::move(renderer.renderer))),
            {}};
}

GameWindow::GameWindow(std::unique_ptr<engine::WindowSdl> window,
                       std::unique_ptr<engine::RendererGL> renderer)
    : window_(std::move(window)), renderer_(std::move(renderer)) {
    engine::WindowSdl& surface = *window_;
    // Captures the window object, which stays in place on the heap, and not the unique_ptr.
    // events_ is declared after window_ and so is destroyed before it.
    events_ = std::make_unique<engine::SdlEventSource>([&surface] { return surface.windowSize(); });
}

// Defined here, where the types the header just forward-declares are complete, as unique_ptr needs
// to delete them.
GameWindow::~GameWindow() = default;

bool GameWindow::quitRequested() const {
    return events_->quitRequested();
}

void GameWindow::attach(engine::Engine& engine) {
    script_ = engine.eventSource();
    windowThenScript_ = std::make_unique<WindowThenScript>(*events_, script_);
    engine.setEventSource(windowThenScript_.get());
    engine.setRenderer(renderer_.get());
    engine.time().setFixedSteps(false);
}

void GameWindow::detach(engine::Engine& engine) {
    engine.setRenderer(nullptr);
    // The engine must let go of the wrapper before the next line destroys it.
    engine.setEventSource(script_);
    windowThenScript_.reset();
}

}  // namespace quenzo

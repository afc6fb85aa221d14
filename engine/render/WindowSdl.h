// WindowSdl: the desktop window with its OpenGL context, made with SDL2.
//
// The window runner creates one at start, before the renderer, and keeps it for the run; the
// context is current on the creating thread from then on. Resizable, portrait 540 x 960 by
// default, smaller with the same shape when the display's usable height cannot hold it,
// high-DPI aware (the drawable may be larger than the window). On the desktop its framebuffer
// is plain (the renderer smooths edges in a picture of its own); in the browser it is 4x
// multisampled where the browser offers it, plain where not. The runner calls
// present() after each frame (and after a screenshot, which reads the undisplayed buffer).
// Main thread only.
#pragma once

#include "engine/shared/RenderSurface.h"

#include <memory>
#include <string>

struct SDL_Window;

namespace quenzo::engine {

class WindowSdl final : public RenderSurface {
public:
    struct Options {
        std::string title = {};
        int width = 540;
        int height = 960;
        bool vsync = true;
        // Hidden windows still draw; benchmarks and tests can keep them off the screen.
        bool hidden = false;
    };

    // A whole window with a current GL 3.3 core context, or the reason there is none.
    struct Created {
        std::unique_ptr<WindowSdl> window;
        std::string error;
    };
    static Created create(const Options& options);

    ~WindowSdl() override;
    WindowSdl(const WindowSdl&) = delete;
    WindowSdl& operator=(const WindowSdl&) = delete;

    PixelSize drawableSize() const override;
    // The size in window points, the unit of mouse positions.
    PixelSize windowSize() const;
    // The refresh rate of the display the window is on; 60 when the display does not say.
    int refreshRate() const;
    // Whether present() waits for the display's refresh (vsync is on).
    bool presentsOnRefresh() const { return presentsOnRefresh_; }
    // Waits until this frame's drawing is done, so a pacer's wait before present() holds the
    // finished picture rather than holding back the drawing.
    void finishDrawing();
    // Shows what was drawn this frame.
    void present();

private:
    WindowSdl(SDL_Window* window, void* context, bool presentsOnRefresh)
        : window_(window), context_(context), presentsOnRefresh_(presentsOnRefresh) {}

    SDL_Window* window_;
    void* context_;
    bool presentsOnRefresh_;
};

}  // namespace quenzo::engine

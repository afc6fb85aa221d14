#include "engine/render/WindowSdl.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <string_view>

namespace quenzo::engine {

namespace {

void requestCoreContext() {
#ifdef __EMSCRIPTEN__
    // The browser offers OpenGL ES 3.0 (WebGL2) only.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
#endif
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
}

void requestMultisampling(int samples) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

#ifdef __EMSCRIPTEN__
// The browser multisamples the canvas itself when asked (its antialias attribute).
constexpr int kWindowSamples = 4;
#else
// A desktop window stays plain: the renderer smooths edges in a picture of its own, the way
// the GL it finds affords (MultisampledTarget, EdgeFilter). On a software driver a
// multisampled window would double every frame's cost.
constexpr int kWindowSamples = 0;
#endif

// Room the window manager's frame takes above and below a window.
constexpr int kFrameAllowance = 48;

// The requested size when the display's usable area (without panels and docks) holds it;
// otherwise as tall as that area allows with room for the window's frame, with the same shape.
void fitToDisplay(int& width, int& height) {
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || height <= usable.h) {
        return;
    }
    const int room = usable.h - kFrameAllowance;
    if (room <= 0) {
        return;
    }
    width = static_cast<int>(static_cast<long long>(width) * room / height);
    height = room;
}

struct WindowAndContext {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    std::string error;
};

WindowAndContext open(const WindowSdl::Options& options, int width, int height) {
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    flags |= options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
    SDL_Window* window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                          SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (window == nullptr) {
        return {nullptr, nullptr, fmt::format("SDL window: {}", SDL_GetError())};
    }
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (context == nullptr) {
        std::string error = fmt::format("OpenGL 3.3 core context: {}", SDL_GetError());
        SDL_DestroyWindow(window);
        return {nullptr, nullptr, error};
    }
    return {window, context, {}};
}

}  // namespace

WindowSdl::Created WindowSdl::create(const Options& options) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        return {nullptr, fmt::format("SDL video: {}", SDL_GetError())};
    }
    // With no display SDL falls back to drivers that draw where nobody sees; a window run on one
    // would play unseen for ever. Asked for by name (SDL_VIDEODRIVER), they are taken as meant.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    if ((driver == "offscreen" || driver == "dummy") && (asked == nullptr || driver != asked)) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr,
                "there is no display to open it on (no DISPLAY or WAYLAND_DISPLAY); "
                "run with --headless, or on a desktop or Xvfb"};
    }
    // Loading GL opens a probe context on a visual of the attributes set at that moment; on a
    // software driver a multisampled one costs a JIT compile of its multisample paths. The
    // probe needs none.
    requestMultisampling(0);
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        std::string error = fmt::format("OpenGL library: {}", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr, error};
    }
    int width = options.width;
    int height = options.height;
    fitToDisplay(width, height);
    requestCoreContext();
    requestMultisampling(kWindowSamples);
    WindowAndContext opened = open(options, width, height);
    if (opened.window == nullptr && kWindowSamples > 0) {
        Log::info("[render] no {}x multisampled window ({}); opening a plain one", kWindowSamples,
                  opened.error);
        requestMultisampling(0);
        opened = open(options, width, height);
    }
    if (opened.window == nullptr) {
        SDL_GL_UnloadLibrary();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return {nullptr, opened.error};
    }
    SDL_Window* window = opened.window;
    SDL_GLContext context = opened.context;
    Log::info("[render] window {}x{}", width, height);
    // Without vsync (common under virtual displays) the runner paces the presents itself.
    const bool swapIntervalSet = SDL_GL_SetSwapInterval(options.vsync ? 1 : 0) == 0;
    if (!swapIntervalSet && options.vsync) {
        Log::info("[render] vsync not available: {}", SDL_GetError());
    }
    const bool presentsOnRefresh =
        options.vsync && swapIntervalSet && SDL_GL_GetSwapInterval() != 0;
    return {std::unique_ptr<WindowSdl>(new WindowSdl(window, context, presentsOnRefresh)), {}};
}

WindowSdl::~WindowSdl() {
    SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_GL_UnloadLibrary();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

PixelSize WindowSdl::drawableSize() const {
    PixelSize size;
    SDL_GL_GetDrawableSize(window_, &size.width, &size.height);
    return size;
}

PixelSize WindowSdl::windowSize() const {
    PixelSize size;
    SDL_GetWindowSize(window_, &size.width, &size.height);
    return size;
}

int WindowSdl::refreshRate() const {
    SDL_DisplayMode mode{};
    if (SDL_GetWindowDisplayMode(window_, &mode) != 0 || mode.refresh_rate <= 0) {
        return 60;
    }
    return mode.refresh_rate;
}

void WindowSdl::finishDrawing() {
    glFinish();
}

void WindowSdl::present() {
    SDL_GL_SwapWindow(window_);
}

}  // namespace quenzo::engine

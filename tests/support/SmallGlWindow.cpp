/*
 * Makes the window first, since the renderer is created on it, and hands both over only once both
 * exist. After a failure window and renderer are both null and only error is filled.
 */
#include "tests/support/SmallGlWindow.h"

namespace quenzo::test {

SmallGlWindow SmallGlWindow::open() {
    SmallGlWindow opened;
    engine::WindowSdl::Options options;
    options.width = 270;
    options.height = 480;
    options.vsync = false;
    auto createdWindow = engine::WindowSdl::create(options);
    if (!createdWindow.window) {
        opened.error = createdWindow.error;
        return opened;
    }
    auto createdRenderer = engine::RendererGL::create(*createdWindow.window);
    if (!createdRenderer.renderer) {
        opened.error = createdRenderer.error;
        return opened;
    }
    opened.window = std::move(createdWindow.window);
    opened.renderer = std::move(createdRenderer.renderer);
    return opened;
}

}  // namespace quenzo::test

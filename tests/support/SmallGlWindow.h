// SmallGlWindow: a 270x480 window with a GL renderer on it, for tests that check drawn pixels.
// Needs a display (Xvfb on CI); error says why when either part could not be made.
#pragma once

#include "engine/render/RendererGL.h"
#include "engine/render/WindowSdl.h"

#include <memory>
#include <string>

namespace quenzo::test {

struct SmallGlWindow {
    std::unique_ptr<engine::WindowSdl> window;
    std::unique_ptr<engine::RendererGL> renderer;
    std::string error;

    static SmallGlWindow open();
};

}  // namespace quenzo::test

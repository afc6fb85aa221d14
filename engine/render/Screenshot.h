// Screenshot: saves what the window shows as a PNG file.
//
// The window runner calls capture() after a frame's render and before it presents, while the
// finished picture is still in the back buffer (the command line's --screenshot and --at). The
// reading and the encoding are separate so tests can encode pictures made without a GL context.
// Main thread only (the GL thread) for readFramebuffer and capture; writePng from any thread.
#pragma once

#include "engine/shared/RenderSurface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace quenzo::engine {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;  // rows top to bottom
};

class Screenshot {
public:
    // The default framebuffer as drawn so far this frame, top row first, alpha opaque.
    static RgbaImage readFramebuffer(PixelSize size);
    // False, with a "[render]" error logged, when the file cannot be written.
    static bool writePng(const std::string& path, const RgbaImage& image);
    // Both in one, for the runner.
    static bool capture(const std::string& path, PixelSize size);
};

}  // namespace quenzo::engine

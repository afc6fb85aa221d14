// EdgeFilter: smooths the edges of the scene's solid meshes on a software rasterizer.
//
// Mesa's llvmpipe and softpipe and SwiftShader pay for every sample, so there 4x multisampling
// doubles the frame. Instead the renderer draws the frame plainly and, after the scene, hands
// this filter the window rectangles its solid meshes cover: those parts of the picture are copied
// into a texture and drawn back through a luma-guided filter of nine taps, which blends across
// the steep steps of geometry edges and leaves flat colour and smooth gradients as they were.
// The rest of the window (the sky, the faded ground) is never touched, and the UI is drawn
// afterwards, so text stays as sharp as its atlas. Main thread (the GL thread) only.
#pragma once

#include "engine/shared/RenderSurface.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quenzo::engine {

// A rectangle of the window's pixels, from its bottom-left corner as GL counts them.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class EdgeFilter {
public:
    // Whether the GL named by its GL_RENDERER text rasterizes in software.
    static bool suits(std::string_view rendererName);

    // A filter with its program compiled, or null with the reason in `error`.
    static std::unique_ptr<EdgeFilter> create(std::string& error);

    ~EdgeFilter();
    EdgeFilter(const EdgeFilter&) = delete;
    EdgeFilter& operator=(const EdgeFilter&) = delete;

    // Filters the parts of the window's back buffer inside `areas` (clamped to the window), in
    // place: every area reads the picture as it was before any was filtered. Leaves blending on
    // and no scissor, as the renderer draws.
    void apply(PixelSize window, std::span<const PixelRect> areas);

private:
    struct Gl;
    explicit EdgeFilter(std::unique_ptr<Gl> gl);

    std::unique_ptr<Gl> gl_;
    PixelSize copySize_{};
    std::vector<uint8_t> staging_;  // the rectangle on its way into the texture; only grows
};

}  // namespace quenzo::engine

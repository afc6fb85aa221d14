// RenderSurface: the window a renderer draws into, as far as the renderer needs to know it.
//
// The window backend implements it; the renderer asks for the size at the start of every frame,
// so a resized window is picked up without any notice. Main thread only.
#pragma once

namespace quenzo::engine {

struct PixelSize {
    int width = 0;
    int height = 0;

    friend constexpr bool operator==(PixelSize a, PixelSize b) = default;
};

class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    // The default framebuffer's size in pixels (larger than the window size on high-DPI screens).
    virtual PixelSize drawableSize() const = 0;
};

}  // namespace quenzo::engine

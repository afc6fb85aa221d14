// MultisampledTarget: the 4x multisampled picture a frame's backdrop and scene are drawn into
// where a GPU multisamples almost for free, resolved onto the window by a blit.
//
// A desktop window's own framebuffer is plain (a software rasterizer would pay for a
// multisampled one on every frame, see EdgeFilter), so on a GPU the renderer draws into this
// picture instead and
// resolves it before the UI is drawn on top. The attachments follow the drawable's size; when GL
// refuses them the frame is drawn on the window unsmoothed. Main thread (the GL thread) only.
#pragma once

#include "engine/shared/RenderSurface.h"

namespace quenzo::engine {

class MultisampledTarget {
public:
    MultisampledTarget();
    ~MultisampledTarget();
    MultisampledTarget(const MultisampledTarget&) = delete;
    MultisampledTarget& operator=(const MultisampledTarget&) = delete;

    // Binds the picture for drawing at the drawable's size; false, with the window's
    // framebuffer bound, when GL refuses it.
    bool begin(PixelSize size);
    // Resolves the picture onto the window's framebuffer, which stays bound afterwards.
    void finish();

private:
    bool allocate(PixelSize size);

    unsigned framebuffer_ = 0;
    unsigned colour_ = 0;
    unsigned depth_ = 0;
    PixelSize size_{};
    bool complete_ = false;
};

}  // namespace quenzo::engine

// NullRenderer: the renderer of headless runs; it draws nothing.
//
// Lets the frame keep its render phase (and end-of-frame waits) without a window or GL context,
// for tests, bots and benchmarks. Main thread only.
#pragma once

#include "engine/render/Renderer.h"

namespace quenzo::engine {

class NullRenderer final : public Renderer {
public:
    void render(World&) override {}
};

}  // namespace quenzo::engine

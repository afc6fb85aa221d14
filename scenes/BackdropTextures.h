// BackdropTextures: the full-screen backdrops behind play, soft vertical gradients from dusk
// to morning, painted at start.
//
// The play scene's UI shows the first and hands all of them to the backdrop animation. The same
// index always gives the same pixels.
#pragma once

#include "engine/shared/Texture.h"

namespace quenzo {

class BackdropTextures {
public:
    static constexpr int kCount = 2;
    // The index wraps, so any integer picks one.
    static engine::TexturePtr backdrop(int index);
};

}  // namespace quenzo

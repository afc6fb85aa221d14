// RingTextures: the rings' pictures, bold stripes and gradients each in its own saturated
// colours, painted at start.
//
// The play scene builds the set once and shares it between the pooled rings. The same index
// always gives the same pixels. u runs around the ring, v around the tube.
#pragma once

#include "engine/shared/Texture.h"

namespace quenzo {

class RingTextures {
public:
    static constexpr int kCount = 8;
    // The index wraps, so any integer picks one.
    static engine::TexturePtr ring(int index);
};

}  // namespace quenzo

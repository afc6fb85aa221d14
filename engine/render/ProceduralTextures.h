// ProceduralTextures: the game's pictures, made in code at start (no image files ship).
//
// Scene builders call these once and share the result between materials and UI images. Every
// call builds a fresh Texture with the same pixels for the same arguments, so runs and tests are
// deterministic. Rows run top to bottom: uv (0, 0) is the first pixel of the first row. Any
// thread; the textures themselves belong to the main thread once handed out.
#pragma once

#include "engine/shared/Texture.h"

namespace quenzo::engine {

class ProceduralTextures {
public:
    // Bold stripes and gradients for the rings, each in its own saturated colours. The index
    // wraps, so any integer picks one. u runs around the ring, v around the tube.
    static constexpr int kRingTextureCount = 8;
    static TexturePtr ring(int index);

    // Soft vertical gradients for full-screen backdrops.
    static constexpr int kBackgroundCount = 2;
    static TexturePtr background(int index);

    // White with rounded corners (alpha 0 outside, edges smoothed over one pixel), for panels
    // and buttons: paint it at the aspect of the rectangle it will cover, since an Image
    // stretches its texture. A radius of half the shorter side gives a pill or a disc.
    static TexturePtr roundedRect(int width, int height, float radius);

    // Plain opaque white, for untextured materials and images.
    static TexturePtr white();
};

}  // namespace quenzo::engine

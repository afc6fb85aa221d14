// ProceduralTextures: the means to make pictures in code at start (no image files ship).
//
// The game writes its own pictures (ring patterns, backdrops) as a colour per point of the
// texture and hands that to paint(); the shapes every screen needs (rounded panels, plain white)
// are here ready-made. The same arguments always give the same pixels, so runs and tests are
// deterministic. Rows run top to bottom: uv (0, 0) is the first pixel of the first row. Any
// thread; the textures themselves belong to the main thread once handed out.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/Texture.h"

#include <functional>
#include <string>

namespace quenzo::engine {

class ProceduralTextures {
public:
    // The opaque colour at (u, v), both in 0..1 and sampled at pixel centres; alpha is ignored.
    using ColourAt = std::function<Color(float u, float v)>;
    static TexturePtr paint(std::string name, int width, int height, const ColourAt& colourAt);

    // A soft vertical gradient through three colours, the middle one halfway down.
    static TexturePtr verticalGradient(std::string name, int width, int height, Color top,
                                       Color middle, Color bottom);

    // A stripe of `width` (0..1) in every whole step of `phase`: 1 inside, 0 outside, with
    // edges ramped over a short distance so stripes stay crisp without aliasing when sampled
    // linearly.
    static float band(float phase, float width);

    // White with rounded corners (alpha 0 outside, edges smoothed over one pixel), for panels
    // and buttons: paint it at the aspect of the rectangle it will cover, since an Image
    // stretches its texture. A radius of half the shorter side gives a pill or a disc.
    static TexturePtr roundedRect(int width, int height, float radius);

    // Plain opaque white, for untextured materials and images.
    static TexturePtr white();
};

}  // namespace quenzo::engine

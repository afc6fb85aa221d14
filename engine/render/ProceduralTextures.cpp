/*
 * Fills RGBA8 buffers on the CPU and wraps each in a Texture. verticalGradient() and white() are
 * colour functions handed to paint(), which writes full alpha; roundedRect() fills its own buffer
 * because its shape lives in the alpha channel. band() makes no picture but returns a weight from
 * 0 to 1 for a colour function to use.
 */
#include "engine/render/ProceduralTextures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quenzo::engine {

namespace {

uint8_t toByte(float value) {
    // Clamping first keeps the cast in range; 0.5 becomes 127.5 and rounds to 128.
    return static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
}

}  // namespace

TexturePtr ProceduralTextures::paint(std::string name, int width, int height,
                                     const ColourAt& colourAt) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height * 4));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Two columns are sampled at u = 0.25 and 0.75, so colourAt does not see exactly 0 or
            // 1.
            const float u = (static_cast<float>(x) + 0.5f) / static_cast<float>(width);
            const float v = (static_cast<float>(y) + 0.5f) / static_cast<float>(height);
            const Color colour = colourAt(u, v);
            uint8_t* pixel = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
            pixel[0] = toByte(colour.r);
            pixel[1] = toByte(colour.g);
            pixel[2] = toByte(colour.b);
            pixel[3] = 255;
        }
    }
    return std::make_shared<Texture>(std::move(name), width, height, std::move(rgba));
}

TexturePtr ProceduralTextures::verticalGradient(std::string name, int width, int height, Color top,
                                                Color middle, Color bottom) {
    return paint(std::move(name), width, height, [&](float, float v) {
        // Each half is stretched to its own 0..1: v = 0.75 lies halfway between middle and bottom.
        return v < 0.5f ? Color::lerp(top, middle, v * 2.0f)
                        : Color::lerp(middle, bottom, v * 2.0f - 1.0f);
    });
}

float ProceduralTextures::band(float phase, float width) {
    // Subtracting the floor also wraps negative phases: 2.3 and -0.7 both give 0.3.
    const float f = phase - std::floor(phase);
    const float edge = 0.04f;
    const float rise = std::clamp(f / edge, 0.0f, 1.0f);
    // Both ramps lie inside the stripe. With width 0.5 it is full from 0.04 to 0.46; below width
    // 0.08 the ramps overlap and the peak stays under 1.
    const float fall = std::clamp((width - f) / edge, 0.0f, 1.0f);
    return std::min(rise, fall);
}

TexturePtr ProceduralTextures::roundedRect(int width, int height, float radius) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    const float halfWidth = static_cast<float>(width) * 0.5f;
    const float halfHeight = static_cast<float>(height) * 0.5f;
    radius = std::clamp(radius, 0.0f, std::min(halfWidth, halfHeight));
    // Colour stays white even where alpha becomes 0, so linear filtering does not darken the
    // edges.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width * height * 4), 255);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Signed distance to the rounded outline, in pixels (negative inside).
            const float px =
                std::abs(static_cast<float>(x) + 0.5f - halfWidth) - (halfWidth - radius);
            const float py =
                std::abs(static_cast<float>(y) + 0.5f - halfHeight) - (halfHeight - radius);
            // Outside a corner's square at most one of the two is positive, and the distance
            // is that one (what hypot gives, without its cost for every pixel).
            const float outside = px > 0.0f && py > 0.0f ? std::hypot(px, py)
                                                         : std::max(px, 0.0f) + std::max(py, 0.0f);
            const float distance = outside + std::min(std::max(px, py), 0.0f) - radius;
            // Coverage is half on the outline and full half a pixel inside. For 8x8 with radius 2,
            // the corner pixel has px = py = 1.5, a distance of about 0.12 and alpha 97.
            rgba[static_cast<std::size_t>((y * width + x) * 4 + 3)] = toByte(0.5f - distance);
        }
    }
    return std::make_shared<Texture>("RoundedRect", width, height, std::move(rgba));
}

TexturePtr ProceduralTextures::white() {
    return paint("White", 4, 4, [](float, float) { return Color::white(); });
}

}  // namespace quenzo::engine

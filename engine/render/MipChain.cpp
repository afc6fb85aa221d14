/*
 * Builds the chain by repeated halving: below() feeds each finished level back into halve(), so a
 * level is averaged from the rounded bytes of the one before it, not from the full picture.
 */
#include "engine/render/MipChain.h"

#include <algorithm>
#include <cstddef>

namespace quenzo::engine {

namespace {

MipChain::Level halve(int width, int height, std::span<const uint8_t> rgba) {
    MipChain::Level level;
    // A 5x3 picture becomes 2x1: columns 0 to 3 and rows 0 and 1 are averaged, and the odd last
    // column and row add nothing.
    level.width = std::max(1, width / 2);
    level.height = std::max(1, height / 2);
    level.rgba.resize(static_cast<std::size_t>(level.width) * level.height * 4);
    const auto at = [&](int x, int y, int channel) {
        return static_cast<unsigned>(rgba[(static_cast<std::size_t>(y) * width + x) * 4 + channel]);
    };
    for (int y = 0; y < level.height; ++y) {
        // A side of 1 has no second row or column: the block folds onto the one texel.
        const int top = 2 * y;
        const int bottom = std::min(top + 1, height - 1);
        for (int x = 0; x < level.width; ++x) {
            const int left = 2 * x;
            const int right = std::min(left + 1, width - 1);
            uint8_t* out = &level.rgba[(static_cast<std::size_t>(y) * level.width + x) * 4];
            for (int channel = 0; channel < 4; ++channel) {
                const unsigned sum = at(left, top, channel) + at(right, top, channel) +
                                     at(left, bottom, channel) + at(right, bottom, channel);
                // Adding 2 rounds to nearest: 0, 0, 255 and 255 sum to 510 and give 128. The
                // largest sum, 1020, gives 255, so the cast cannot wrap.
                out[channel] = static_cast<uint8_t>((sum + 2) / 4);
            }
        }
    }
    return level;
}

}  // namespace

std::vector<MipChain::Level> MipChain::below(int width, int height, std::span<const uint8_t> rgba) {
    std::vector<Level> levels;
    // A 4x1 picture yields 2x1 and 1x1; a 1x1 picture yields no levels.
    while (width > 1 || height > 1) {
        Level next =
            levels.empty() ? halve(width, height, rgba) : halve(width, height, levels.back().rgba);
        width = next.width;
        height = next.height;
        levels.push_back(std::move(next));
    }
    return levels;
}

}  // namespace quenzo::engine

// MipChain: the smaller levels of an RGBA8 picture, made on the CPU.
//
// Each level is half the size of the one above (odd sizes round down, never below 1) and each of
// its texels is the rounded mean of the 2x2 block it covers, down to 1x1. The GL renderer uploads
// these rather than asking the driver to generate them: software GL builds and compiles a blit
// pipeline the first time it is asked, which cost most of the first frame.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quenzo::engine {

class MipChain {
public:
    struct Level {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
    };

    // Every level below a width x height picture whose `rgba` holds width * height * 4 bytes.
    static std::vector<Level> below(int width, int height, std::span<const uint8_t> rgba);
};

}  // namespace quenzo::engine

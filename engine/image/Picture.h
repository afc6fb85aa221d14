// Picture: an RGBA8 image in memory, row by row from the top, four bytes a pixel.
#pragma once

#include <cstdint>
#include <vector>

namespace quenzo::engine {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace quenzo::engine

// TestVideos: promotion videos made at test time by the promo-video writer, each written once
// per test process into a scratch folder and reused by every test that asks for the same one.
#pragma once

#include "tools/promo-video/PromoVideoWriter.h"

#include <filesystem>
#include <string>

namespace quenzo::test {

class TestVideos {
public:
    // A video of width x height pixels, `seconds` long at `fps`; the path of its file.
    static std::filesystem::path make(int width, int height, double seconds, int fps = 30,
                                      uint32_t seed = 1);
};

}  // namespace quenzo::test

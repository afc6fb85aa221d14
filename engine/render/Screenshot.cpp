/*
 * Reads the back buffer into a tightly packed RGBA picture, turns it upright, makes it opaque and
 * encodes it as a PNG. A failed read is not reported on its own: it travels as an empty picture,
 * which the encoding step refuses and logs.
 */
#include "engine/render/Screenshot.h"

#include "engine/core/Log.h"

#include <epoxy/gl.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cstring>

namespace quenzo::engine {

RgbaImage Screenshot::readFramebuffer(PixelSize size) {
    RgbaImage image;
    if (size.width <= 0 || size.height <= 0) {
        return image;
    }
    image.width = size.width;
    image.height = size.height;
    const auto rowBytes = static_cast<std::size_t>(size.width) * 4;
    image.rgba.resize(rowBytes * static_cast<std::size_t>(size.height));
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    // Rows must land without padding: under an alignment of 8, a 3-pixel row of 12 bytes would
    // take 16 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());

    // GL reads bottom row first; pictures are stored top row first.
    std::vector<uint8_t> row(rowBytes);
    // With an odd height the middle row stays put: for 5 rows, 0 swaps with 4 and 1 with 3.
    for (int y = 0; y < size.height / 2; ++y) {
        uint8_t* top = &image.rgba[static_cast<std::size_t>(y) * rowBytes];
        uint8_t* bottom = &image.rgba[static_cast<std::size_t>(size.height - 1 - y) * rowBytes];
        std::memcpy(row.data(), top, rowBytes);
        std::memcpy(top, bottom, rowBytes);
        std::memcpy(bottom, row.data(), rowBytes);
    }
    // Alpha is each pixel's fourth byte; values left by blending would make the PNG partly
    // transparent.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) {
        image.rgba[i] = 255;
    }
    return image;
}

bool Screenshot::writePng(const std::string& path, const RgbaImage& image) {
    const auto expected = static_cast<std::size_t>(image.width) * image.height * 4;
    if (image.width <= 0 || image.height <= 0 || image.rgba.size() != expected) {
        Log::error("[render] no picture to save as {}", path);
        return false;
    }
    if (stbi_write_png(path.c_str(), image.width, image.height, 4, image.rgba.data(),
                       image.width * 4) == 0) {
        Log::error("[render] could not write screenshot {}", path);
        return false;
    }
    Log::info("[render] screenshot {} ({}x{})", path, image.width, image.height);
    return true;
}

bool Screenshot::capture(const std::string& path, PixelSize size) {
    return writePng(path, readFramebuffer(size));
}

}  // namespace quenzo::engine

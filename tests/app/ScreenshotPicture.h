// A window's screenshot read back for pixel tests: its size, its RGBA pixels, and counts of the
// pixels in a box that pass a colour test, with the colour tests the window tests share.
#pragma once

#include <stb/stb_image.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace quenzo::test {

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    static Picture load(const std::string& path) {
        Picture picture;
        int channels = 0;
        stbi_uc* pixels = stbi_load(path.c_str(), &picture.width, &picture.height, &channels, 4);
        if (pixels != nullptr) {
            picture.rgba.assign(pixels, pixels + picture.width * picture.height * 4);
            stbi_image_free(pixels);
        }
        return picture;
    }

    // Pixels inside the box (in fractions of the picture) for which `test(r, g, b)` holds.
    template <typename Test>
    int count(float left, float top, float right, float bottom, Test test) const {
        int hits = 0;
        for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
            for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
                const uint8_t* p = &rgba[static_cast<std::size_t>((y * width + x) * 4)];
                hits += test(p[0], p[1], p[2]) ? 1 : 0;
            }
        }
        return hits;
    }
    // Pixels inside the box where the two pictures differ by more than a faint shimmer.
    int differences(const Picture& other, float left, float top, float right, float bottom) const {
        int found = 0;
        for (int y = static_cast<int>(top * height); y < static_cast<int>(bottom * height); ++y) {
            for (int x = static_cast<int>(left * width); x < static_cast<int>(right * width); ++x) {
                const std::size_t at = static_cast<std::size_t>((y * width + x) * 4);
                for (std::size_t channel = 0; channel < 3; ++channel) {
                    if (std::abs(rgba[at + channel] - other.rgba[at + channel]) > 24) {
                        ++found;
                        break;
                    }
                }
            }
        }
        return found;
    }
    int area(float left, float top, float right, float bottom) const {
        return (static_cast<int>(right * width) - static_cast<int>(left * width)) *
               (static_cast<int>(bottom * height) - static_cast<int>(top * height));
    }
};

inline bool nearWhite(int r, int g, int b) {
    return r > 225 && g > 225 && b > 225;
}
inline bool dark(int r, int g, int b) {
    return std::max({r, g, b}) < 100;
}

// Strongly saturated pixels by hue family: warm (red to yellow), green to teal, purple to pink.
// The background's gradients are far softer than the rings' colours.
inline std::array<int, 3> saturatedByHue(const Picture& picture) {
    std::array<int, 3> families{};
    picture.count(0, 0, 1, 1, [&](int r, int g, int b) {
        const int high = std::max({r, g, b});
        const int low = std::min({r, g, b});
        if (high - low < 140) {
            return false;
        }
        float hue = 0;
        const float chroma = static_cast<float>(high - low);
        if (high == r) {
            hue = 60.0f * static_cast<float>(g - b) / chroma;
        } else if (high == g) {
            hue = 60.0f * (2.0f + static_cast<float>(b - r) / chroma);
        } else {
            hue = 60.0f * (4.0f + static_cast<float>(r - g) / chroma);
        }
        hue = hue < 0 ? hue + 360.0f : hue;
        if (hue < 70.0f || hue >= 340.0f) {
            ++families[0];
        } else if (hue >= 90.0f && hue < 200.0f) {
            ++families[1];
        } else if (hue >= 250.0f && hue < 340.0f) {
            ++families[2];
        }
        return true;
    });
    return families;
}

inline bool coral(int r, int g, int b) {
    return r > 200 && g < 170 && b < 170;
}
inline bool teal(int r, int g, int b) {
    return g > 150 && b > 120 && r < 120;
}

}  // namespace quenzo::test

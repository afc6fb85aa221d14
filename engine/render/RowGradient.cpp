/*
 * Turns a picture whose every row is a single colour into coloured quads that need no texture
 * lookup. edgeRows examines the pixels and picks the rows between which the colour runs nearly
 * straight. appendBands then cuts a UI quad at those rows' centres and gives each cut the texture
 * colour times the quad's tint as vertex colours. An empty row list means the picture does not
 * qualify, and appendBands refuses it. The list must come from the same picture, since appendBands
 * does not check the pixels again.
 */
#include "engine/render/RowGradient.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzo::engine {

namespace {

using Rgba = std::array<float, 4>;

// Reads only the row's first pixel, so it stands for the whole row only once edgeRows has found
// the rows uniform.
Rgba rowColour(const Texture& picture, int row) {
    const std::size_t at = static_cast<std::size_t>(row) * picture.width() * 4;
    const std::vector<uint8_t>& rgba = picture.rgba();
    return {static_cast<float>(rgba[at]), static_cast<float>(rgba[at + 1]),
            static_cast<float>(rgba[at + 2]), static_cast<float>(rgba[at + 3])};
}

// The picture at v as a linear filter with clamped edges reads it (0 to 255).
Rgba sample(const Texture& picture, float v) {
    const int rows = picture.height();
    // Texel centres sit at half steps, hence the 0.5: with 4 rows, v = 0.5 gives t = 1.5, an even
    // mix of rows 1 and 2. Beyond the outer centres the clamp holds the end row's colour.
    const float t =
        std::clamp(v * static_cast<float>(rows) - 0.5f, 0.0f, static_cast<float>(rows - 1));
    const int low = std::min(static_cast<int>(t), rows - 1);
    const int high = std::min(low + 1, rows - 1);
    const float f = t - static_cast<float>(low);
    const Rgba a = rowColour(picture, low);
    const Rgba b = rowColour(picture, high);
    return {a[0] + (b[0] - a[0]) * f, a[1] + (b[1] - a[1]) * f, a[2] + (b[2] - a[2]) * f,
            a[3] + (b[3] - a[3]) * f};
}

uint8_t toByte(float value) {
    return static_cast<uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

bool sameColour(const UiVertex& a, const UiVertex& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

// Returns ascending rows that start at 0 and end at height - 1, or nothing when the picture is too
// small, short of pixel data or varies along a row.
std::vector<int> RowGradient::edgeRows(const Texture& picture) {
    const int width = picture.width();
    const int height = picture.height();
    if (width <= 0 || height < 2 ||
        picture.rgba().size() < static_cast<std::size_t>(width) * height * 4) {
        return {};
    }
    const uint8_t* pixels = picture.rgba().data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* first = pixels + static_cast<std::size_t>(row) * width * 4;
        for (int column = 1; column < width; ++column) {
            if (!std::equal(first, first + 4, first + static_cast<std::size_t>(column) * 4)) {
                return {};
            }
        }
    }
    // Within a level of the line from `from` to `to` at every row between them.
    constexpr float kLevels = 1.0f;
    auto straight = [&](int from, int to) {
        const Rgba a = rowColour(picture, from);
        const Rgba b = rowColour(picture, to);
        for (int row = from + 1; row < to; ++row) {
            const float f = static_cast<float>(row - from) / static_cast<float>(to - from);
            const Rgba c = rowColour(picture, row);
            for (std::size_t channel = 0; channel < 4; ++channel) {
                if (std::abs(a[channel] + (b[channel] - a[channel]) * f - c[channel]) > kLevels) {
                    return false;
                }
            }
        }
        return true;
    };
    // Greedy: each run is stretched until some row inside it strays too far. Neighbouring rows
    // have nothing between them, so every pass advances by at least one. Channel values 0, 10, 20,
    // 10 give rows 0, 2, 3.
    std::vector<int> rows{0};
    while (rows.back() < height - 1) {
        int end = rows.back() + 1;
        while (end + 1 < height && straight(rows.back(), end + 1)) {
            ++end;
        }
        rows.push_back(end);
    }
    return rows;
}

// Appends four vertices per band, in the input's corner order. All checks come before the first
// append, so false leaves `out` untouched.
bool RowGradient::appendBands(const Texture& picture, const std::vector<int>& edgeRows,
                              const UiVertex* quad, std::vector<UiVertex>& out) {
    const UiVertex& topLeft = quad[0];
    const UiVertex& topRight = quad[1];
    const UiVertex& bottomRight = quad[2];
    const UiVertex& bottomLeft = quad[3];
    const bool upright = topLeft.position.y == topRight.position.y &&
                         bottomLeft.position.y == bottomRight.position.y &&
                         topLeft.position.x == bottomLeft.position.x &&
                         topRight.position.x == bottomRight.position.x;
    // The v values must differ because their difference is a divisor below. The u values are free,
    // as colour does not change along a row.
    const bool vDown = topLeft.uv.y == topRight.uv.y && bottomLeft.uv.y == bottomRight.uv.y &&
                       topLeft.uv.y != bottomLeft.uv.y;
    if (edgeRows.empty() || !upright || !vDown || !sameColour(topLeft, topRight) ||
        !sameColour(bottomLeft, bottomRight)) {
        return false;
    }
    const float vTop = topLeft.uv.y;
    const float vBottom = bottomLeft.uv.y;
    const float rows = static_cast<float>(picture.height());

    // The band edges down the quad, as fractions of its height: its ends and every row centre
    // between them.
    auto edge = [&](float along) {
        const float v = vTop + (vBottom - vTop) * along;
        const Rgba texel = sample(picture, v);
        // The tint at this height as a factor from 0 to 1. Tint and texture are multiplied only at
        // band edges; between them the product is interpolated linearly.
        const auto shade = [&](uint8_t top, uint8_t bottom) {
            return (static_cast<float>(top) +
                    (static_cast<float>(bottom) - static_cast<float>(top)) * along) /
                   255.0f;
        };
        UiVertex left = topLeft;
        left.position.y = topLeft.position.y + (bottomLeft.position.y - topLeft.position.y) * along;
        left.uv.y = v;
        left.r = toByte(texel[0] * shade(topLeft.r, bottomLeft.r));
        left.g = toByte(texel[1] * shade(topLeft.g, bottomLeft.g));
        left.b = toByte(texel[2] * shade(topLeft.b, bottomLeft.b));
        left.a = toByte(texel[3] * shade(topLeft.a, bottomLeft.a));
        UiVertex right = left;
        right.position.x = topRight.position.x;
        right.uv.x = topRight.uv.x;
        return std::array<UiVertex, 2>{left, right};
    };
    std::array<UiVertex, 2> previous = edge(0.0f);
    auto addBand = [&](float along) {
        const std::array<UiVertex, 2> next = edge(along);
        out.insert(out.end(), {previous[0], previous[1], next[1], next[0]});
        previous = next;
    };
    // Band edges at the edge rows' centres, (row + 0.5) / rows, that lie inside the quad.
    for (std::size_t i = 0; i < edgeRows.size(); ++i) {
        // A vertically flipped quad meets the rows in reverse, so the list is walked backwards to
        // keep `along` rising.
        const int row = vBottom > vTop ? edgeRows[i] : edgeRows[edgeRows.size() - 1 - i];
        const float along = ((static_cast<float>(row) + 0.5f) / rows - vTop) / (vBottom - vTop);
        // Rows outside the quad's v range are skipped, and so are those exactly on its ends, which
        // would add bands of no height. For 4 rows, edges 0 and 3 and v from 0 to 1, the cuts fall
        // at 0.125 and 0.875, making three bands.
        if (along > 0.0f && along < 1.0f) {
            addBand(along);
        }
    }
    addBand(1.0f);
    return true;
}

}  // namespace quenzo::engine

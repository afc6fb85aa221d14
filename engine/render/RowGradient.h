// RowGradient: a UI picture that is one colour along each of its rows (a vertical gradient),
// drawn as bands of vertex colours instead of a texture lookup per pixel.
//
// A software rasterizer pays for a filtered lookup on every pixel, and a full-screen backdrop
// is the most of them. Such a picture filtered linearly with its edges clamped is, down a
// quad, a straight line between the rows' centres; rows that lie on the line between their
// neighbours (within a level of 8-bit rounding) need no band edge of their own, so a gradient
// of a few straight pieces is drawn as a few bands, with the picture's own colours at their
// edges and no lookup. (A band per row would cost more than the lookups: thin triangles leave
// every block of pixels partly covered.) Only quads that are upright rectangles, with v running
// down them and their colours varying only down them, are drawn so; the renderer samples the
// others as before.
#pragma once

#include "engine/shared/Texture.h"
#include "engine/shared/UiDrawList.h"

#include <vector>

namespace quenzo::engine {

class RowGradient {
public:
    // The rows where bands must meet, first and last included, when every row of the picture
    // is one colour (at least two rows, any width); empty when it is not such a picture.
    static std::vector<int> edgeRows(const Texture& picture);

    // Appends the bands that draw `quad` (four vertices: top-left, top-right, bottom-right,
    // bottom-left) with `picture` and its edgeRows, as quads in the same order; false,
    // appending nothing, when the quad is not of the shape above.
    static bool appendBands(const Texture& picture, const std::vector<int>& edgeRows,
                            const UiVertex* quad, std::vector<UiVertex>& out);
};

}  // namespace quenzo::engine

// VertexList: a graphic's vertices as its mesh modifiers see them.
//
// A Graphic hands one to each MeshModifier on its object while it rebuilds, over its own vertex
// storage: modifiers read a vertex, change it and write it back at the same index. Positions are
// in the graphic's own space (y up, the pivot at the origin); rect() is the rectangle the graphic
// was built for. Main thread only; valid during the modifier call.
#pragma once

#include "engine/shared/UiDrawList.h"
#include "engine/ui/UiRect.h"

#include <cstddef>
#include <vector>

namespace quenzo::engine {

class VertexList {
public:
    VertexList(std::vector<UiVertex>& vertices, UiRect rect) : vertices_(vertices), rect_(rect) {}

    std::size_t count() const { return vertices_.size(); }
    UiVertex get(std::size_t index) const { return vertices_[index]; }
    void set(std::size_t index, const UiVertex& vertex) { vertices_[index] = vertex; }
    const UiRect& rect() const { return rect_; }

private:
    std::vector<UiVertex>& vertices_;
    UiRect rect_;
};

}  // namespace quenzo::engine

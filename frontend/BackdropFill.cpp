/*
 * Recomputes each vertex's texture coordinates from its position, so the picture keeps its size
 * however large the mesh is.
 */
#include "frontend/BackdropFill.h"

#include "engine/ui/VertexList.h"

namespace quenzo {

void BackdropFill::modifyMesh(engine::VertexList& vertices) {
    if (!enabled() || pictureSize.x <= 0.0f || pictureSize.y <= 0.0f) {
        return;
    }
    // Texture rows run top to bottom; positions run up.
    const float left = -pictureSize.x * 0.5f;
    const float top = pictureSize.y * 0.5f;
    for (std::size_t i = 0; i < vertices.count(); ++i) {
        engine::UiVertex vertex = vertices.get(i);
        // At the default size, y 1200 gives (960 - 1200) / 1920 = -0.125, above the picture's top
        // row.
        vertex.uv = {(vertex.position.x - left) / pictureSize.x,
                     (top - vertex.position.y) / pictureSize.y};
        vertices.set(i, vertex);
    }
}

}  // namespace quenzo

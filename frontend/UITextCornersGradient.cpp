/*
 * Tints each vertex with the corner colour picked by its index modulo 4, so the list must hold
 * whole quads in the order of VerticePositions.
 */
#include "frontend/UITextCornersGradient.h"

#include "frontend/UIGradientUtils.h"

namespace quenzo {

using namespace engine;

void UITextCornersGradient::modifyMesh(VertexList& vertices) {
    if (!isActiveAndEnabled()) {
        return;
    }
    for (std::size_t i = 0; i < vertices.count(); ++i) {
        UiVertex vertex = vertices.get(i);
        // The bottom colours go first because t.y runs upwards: vertex 0 has (0, 1) and gets
        // m_topLeftColor.
        const Color corner =
            UIGradientUtils::Bilerp(m_bottomLeftColor, m_bottomRightColor, m_topLeftColor,
                                    m_topRightColor, UIGradientUtils::VerticePositions[i % 4]);
        UIGradientUtils::MultiplyColor(vertex, corner);
        vertices.set(i, vertex);
    }
}

}  // namespace quenzo

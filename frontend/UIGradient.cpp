/*
 * Builds one matrix per call, uses it to turn each vertex position into a gradient position, and
 * blends from m_color2 to m_color1 by that value.
 */
#include "frontend/UIGradient.h"

#include "frontend/UIGradientUtils.h"

#include <algorithm>

namespace quenzo {

using namespace engine;

void UIGradient::modifyMesh(VertexList& vertices) {
    if (!isActiveAndEnabled()) {
        return;
    }
    const UiRect& rect = vertices.rect();
    Vec2 dir = UIGradientUtils::RotationDir(m_angle);
    if (!m_ignoreRatio) {
        dir = UIGradientUtils::CompensateAspectRatio(rect, dir);
    }
    const UIGradientUtils::Matrix2x3 matrix = UIGradientUtils::LocalPositionMatrix(rect, dir);
    for (std::size_t i = 0; i < vertices.count(); ++i) {
        UiVertex vertex = vertices.get(i);
        // At slanted angles the corners can pass the ends: a square at 45 degrees reaches about
        // 1.21, which becomes 1.
        const float t = std::clamp((matrix * vertex.position).y, 0.0f, 1.0f);
        UIGradientUtils::MultiplyColor(vertex, Color::lerp(m_color2, m_color1, t));
        vertices.set(i, vertex);
    }
}

}  // namespace quenzo

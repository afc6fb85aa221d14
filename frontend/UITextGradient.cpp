#include "frontend/UITextGradient.h"

#include "frontend/UIGradientUtils.h"

#include <algorithm>

namespace quenzo {

using namespace engine;

void UITextGradient::modifyMesh(VertexList& vertices) {
    if (!isActiveAndEnabled()) {
        return;
    }
    // The unit square stands for every character quad, so the graphic's rectangle plays no part.
    const UIGradientUtils::Matrix2x3 matrix = UIGradientUtils::LocalPositionMatrix(
        UiRect{0.0f, 0.0f, 1.0f, 1.0f}, UIGradientUtils::RotationDir(m_angle));
    for (std::size_t i = 0; i < vertices.count(); ++i) {
        UiVertex vertex = vertices.get(i);
        const Vec2 corner = UIGradientUtils::VerticePositions[i % 4];
        const float t = std::clamp((matrix * corner).y, 0.0f, 1.0f);
        UIGradientUtils::MultiplyColor(vertex, Color::lerp(m_color2, m_color1, t));
        vertices.set(i, vertex);
    }
}

}  // namespace quenzo

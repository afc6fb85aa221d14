// UITextCornersGradient: four corner colours on each character of a text.
//
// A mesh effect beside a Text; the renderer blends between the corners. Fields are scene-set;
// with white colours the text is unchanged.
#pragma once

#include "engine/ui/MeshModifier.h"

namespace quenzo {

class UITextCornersGradient : public engine::MeshModifier {
public:
    engine::Color m_topLeftColor = engine::Color::white();
    engine::Color m_topRightColor = engine::Color::white();
    engine::Color m_bottomRightColor = engine::Color::white();
    engine::Color m_bottomLeftColor = engine::Color::white();

    void modifyMesh(engine::VertexList& vertices) override;
};

}  // namespace quenzo

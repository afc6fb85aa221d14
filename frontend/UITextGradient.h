// UITextGradient: a two-colour gradient at any angle across each character of a text.
//
// A mesh effect beside a Text; every character quad carries the whole gradient, whatever its
// size or place. Fields are scene-set; with white colours the text is unchanged.
#pragma once

#include "engine/ui/MeshModifier.h"

namespace quenzo {

class UITextGradient : public engine::MeshModifier {
public:
    engine::Color m_color1 = engine::Color::white();  // at gradient position 1
    engine::Color m_color2 = engine::Color::white();  // at gradient position 0
    float m_angle = 0.0f;                             // degrees; 0 runs bottom to top

    void modifyMesh(engine::VertexList& vertices) override;
};

}  // namespace quenzo

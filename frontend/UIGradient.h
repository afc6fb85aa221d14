// UIGradient: a two-colour gradient at any angle across a whole graphic.
//
// A mesh effect beside the graphic; it multiplies every vertex colour by the gradient colour at
// the vertex's place in the graphic's rectangle. Fields are scene-set; with white colours the
// graphic is unchanged. Call setDirty() after changing them at run time.
#pragma once

#include "engine/ui/MeshModifier.h"

namespace quenzo {

class UIGradient : public engine::MeshModifier {
public:
    engine::Color m_color1 = engine::Color::white();  // at gradient position 1
    engine::Color m_color2 = engine::Color::white();  // at gradient position 0
    float m_angle = 0.0f;                             // degrees; 0 runs bottom to top
    bool m_ignoreRatio = true;  // false: the direction is corrected for the aspect ratio

    void modifyMesh(engine::VertexList& vertices) override;
};

}  // namespace quenzo

// MeshRenderer: draws a mesh at its object's transform with a material.
//
// Game code sets the material's main texture and tint; the renderer reads them each frame.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/DrawnPose.h"
#include "engine/shared/Texture.h"

#include <memory>

namespace quenzo::engine {

class Mesh;

struct Material {
    TexturePtr mainTexture;
    Color color = Color::white();
    // Horizontal distances from the camera over which the mesh fades out into what lies behind
    // it (a ground that melts into the sky); fadeEnd at or below fadeStart keeps it solid.
    float fadeStart = 0.0f;
    float fadeEnd = 0.0f;
    // A dull surface, without a highlight (the ground): lit at its vertices and blended across
    // its faces, which is exact on flat faces and close on gently curved ones, and spares a
    // software rasterizer the light's work on every pixel.
    bool matte = false;
};

class MeshRenderer : public Component {
public:
    std::shared_ptr<const Mesh> mesh;
    Material material;
    // Where it stood before the current step, for drawing between steps.
    DrawnPose drawnPose;
};

}  // namespace quenzo::engine

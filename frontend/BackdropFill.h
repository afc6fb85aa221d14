// BackdropFill: a backdrop picture reaches past the canvas into a window of any shape.
//
// A mesh effect beside an Image that is larger than the canvas. It pins the picture to
// `pictureSize` centred on the image's pivot (the canvas, for a full-screen backdrop) and lets
// the edge rows and columns run on outward, the way the UI sampler clamps, so a tall or wide
// window shows the top of the sky above the canvas and its bottom below it instead of a
// stretched picture or a bare band. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/ui/MeshModifier.h"

namespace quenzo {

class BackdropFill : public engine::MeshModifier {
public:
    engine::Vec2 pictureSize{1080.0f, 1920.0f};

    void modifyMesh(engine::VertexList& vertices) override;
};

}  // namespace quenzo

// RendererGL: draws the scene and the UI canvas with OpenGL 3.3 core (GLSL ES 3.0 compatible).
//
// The window runner creates it once the window's context is current and hands it to
// Engine::setRenderer; the Engine calls render() in every frame's render phase. A frame, after
// clearing to the first active Camera's background colour (black without a camera):
//   1. backdrops: the UI source's commands from canvases with a negative sorting order, under
//      everything the scene draws (they write no depth).
//   2. the scene from that Camera (perspective, its transform; the camera looks along its local
//      -z with +y up; the aspect is the window's, the vertical view the Camera's for it). Every
//      active, enabled MeshRenderer with a mesh is drawn lit by one directional light plus ambient,
//      textured with its material's main texture (white when none) and tinted by the material
//      colour. Back faces are culled.
//   3. the rest of the UI draw list on top.
// Edges of 1 and 2 are smoothed the way the GL affords: on a desktop GPU they are drawn into a
// 4x multisampled picture that is resolved onto the window before 3 (MultisampledTarget); on a
// software rasterizer they are drawn plainly and the window rectangle the solid meshes cover is
// filtered (EdgeFilter); on GLES (the browser) the window itself is multisampled.
// Each mesh is drawn by a shader variant that does only what its material needs (texture,
// fade, a matte surface's light worked out at its vertices), and not at all when its bounding
// box lies wholly out of view. Opaque meshes (solid, opaque colour and texture) are drawn first,
// nearest first and unblended, so the depth test skips the pixels they hide before those are
// shaded; the rest follow in scene order, blending over them. UI quads without a texture are
// drawn by their colour alone, and pictures that are one colour along each row (the sky's
// gradients) as bands of vertex colours (RowGradient), unblended where they are opaque.
//
// The UI is the 1080 x 1920 reference canvas scaled to fit the window and centred (see
// CanvasFit). Texture rows run top to bottom: uv (0, 0) is the first pixel. Font atlases are
// single-channel coverage: coverage is min(red, alpha), so an atlas stored grey-opaque or
// white-with-alpha reads the same.
//
// It does not swap buffers: the runner presents after the frame, which lets a screenshot read
// the finished picture first. GPU copies of meshes and textures are cached per object (textures
// refreshed when their version changes) and dropped a while after their last use. The draw path
// allocates nothing once the caches and buffers have grown. Main thread only (the GL thread).
#pragma once

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"
#include "engine/shared/RenderSurface.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {

class Texture;
struct UiDrawList;
struct UiVertex;

class RendererGL final : public Renderer {
public:
    // The UI to draw this frame; null draws none.
    using UiSource = std::function<const UiDrawList*()>;

    struct Light {
        Vec3 direction{-0.35f, -0.8f, -0.5f};  // where the light shines towards
        Color color{1.0f, 0.97f, 0.92f, 1.0f};
        Color ambient{0.42f, 0.44f, 0.5f, 1.0f};
    };

    // What the last frame drew, for benchmarks and tests.
    struct FrameStats {
        int meshDraws = 0;  // meshes wholly out of view are not drawn
        int uiQuads = 0;
    };

    // A whole renderer (shaders compiled, buffers made) or the reason there is none. The GL
    // context must be current on this thread and stay so while the renderer lives.
    struct Created {
        std::unique_ptr<RendererGL> renderer;
        std::string error;
    };
    static Created create(const RenderSurface& surface);

    ~RendererGL() override;
    RendererGL(const RendererGL&) = delete;
    RendererGL& operator=(const RendererGL&) = delete;

    void render(World& engine) override;

    void setUiSource(UiSource source) { uiSource_ = std::move(source); }
    void setLight(const Light& light) { light_ = light; }
    const FrameStats& lastFrame() const { return stats_; }

private:
    struct Gpu;
    // Draws commands [firstCommand, endCommand) of the list already in the UI buffers.
    void drawUi(const UiDrawList& ui, std::size_t firstCommand, std::size_t endCommand,
                PixelSize size);
    // Draws `count` quads with a picture that is one colour along each row as bands of vertex
    // colours (RowGradient); false, drawing nothing, when a quad is not of that shape.
    bool drawBands(const Texture& picture, const std::vector<int>& edgeRows, const UiVertex* quads,
                   uint32_t count);
    RendererGL(const RenderSurface& surface, std::unique_ptr<Gpu> gpu);

    const RenderSurface& surface_;
    std::unique_ptr<Gpu> gpu_;
    UiSource uiSource_;
    Light light_;
    FrameStats stats_;
};

}  // namespace quenzo::engine

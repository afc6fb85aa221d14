#include "engine/render/RendererGL.h"

#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screenshot.h"
#include "engine/render/WindowSdl.h"
#include "engine/runtime/Engine.h"
#include "engine/shared/UiDrawList.h"

#include "tests/support/SmallGlWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace quenzo::engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

struct Pixel {
    int r, g, b;
};

// Draws a small scene in a real window; needs a display (Xvfb on CI), so it skips without one.
class RendererGLWindow : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::getenv("DISPLAY") == nullptr) {
            GTEST_SKIP() << "no DISPLAY for a GL window";
        }
        test::SmallGlWindow opened = test::SmallGlWindow::open();
        ASSERT_TRUE(opened.renderer) << opened.error;
        window = std::move(opened.window);
        renderer = std::move(opened.renderer);
        renderer->setUiSource([this] { return &ui; });
        engine.setRenderer(renderer.get());

        SceneObject& eye = engine.createObject("Main Camera");
        camera = &eye.addComponent<Camera>();
        camera->background = {0.0f, 0.0f, 1.0f, 1.0f};
        eye.transform().setPosition({0, 0, 5});

        SceneObject& cube = engine.createObject("cube");
        box = &cube.addComponent<MeshRenderer>();
        box->mesh = Mesh::box({2, 2, 2});
        box->material.color = {1.0f, 0.1f, 0.1f, 1.0f};
    }

    void TearDown() override { engine.setRenderer(nullptr); }

    Pixel drawAndRead(float xFraction, float yFraction) {
        engine.frame(kFrame);
        image = Screenshot::readFramebuffer(window->drawableSize());
        return at(xFraction, yFraction);
    }

    Pixel at(float xFraction, float yFraction) const {
        const int x = static_cast<int>(xFraction * static_cast<float>(image.width - 1));
        const int y = static_cast<int>(yFraction * static_cast<float>(image.height - 1));
        const uint8_t* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
        return {p[0], p[1], p[2]};
    }

    void addQuad(float left, float top, float right, float bottom, uint8_t r, uint8_t g, uint8_t b,
                 const Texture* texture = nullptr, bool fontAtlas = false) {
        const auto first = static_cast<uint32_t>(ui.vertices.size());
        for (const Vec2 corner :
             {Vec2{left, top}, Vec2{right, top}, Vec2{right, bottom}, Vec2{left, bottom}}) {
            UiVertex vertex;
            vertex.position = corner;
            vertex.r = r;
            vertex.g = g;
            vertex.b = b;
            vertex.uv = {(corner.x - left) / (right - left), (corner.y - top) / (bottom - top)};
            ui.vertices.push_back(vertex);
        }
        ui.commands.push_back({texture, fontAtlas, first, 4});
    }

    Engine engine;
    std::unique_ptr<WindowSdl> window;
    std::unique_ptr<RendererGL> renderer;
    UiDrawList ui;
    Camera* camera = nullptr;
    MeshRenderer* box = nullptr;
    RgbaImage image;
};

TEST_F(RendererGLWindow, DrawsTheLitTintedMeshInFrontOfTheCameraBackground) {
    const Pixel centre = drawAndRead(0.5f, 0.5f);
    EXPECT_GT(centre.r, 120);
    EXPECT_GT(centre.r, centre.g + 60);
    EXPECT_GT(centre.r, centre.b + 60);
    const Pixel corner = at(0.02f, 0.98f);
    EXPECT_LT(corner.r, 10);
    EXPECT_GT(corner.b, 245);
    EXPECT_EQ(renderer->lastFrame().meshDraws, 1);
}

TEST_F(RendererGLWindow, SkipsDisabledRenderersAndInactiveObjects) {
    box->setEnabled(false);
    EXPECT_GT(drawAndRead(0.5f, 0.5f).b, 245);
    box->setEnabled(true);
    box->sceneObject().setActive(false);
    EXPECT_GT(drawAndRead(0.5f, 0.5f).b, 245);
    EXPECT_EQ(renderer->lastFrame().meshDraws, 0);
}

TEST_F(RendererGLWindow, ReuploadsATextureWhenItsPixelsChange) {
    auto texture = std::make_shared<Texture>("swatch", 1, 1, std::vector<uint8_t>{0, 255, 0, 255});
    box->material.mainTexture = texture;
    box->material.color = Color::white();
    const Pixel green = drawAndRead(0.5f, 0.5f);
    EXPECT_GT(green.g, green.r + 60);

    texture->setPixels({255, 255, 0, 255});
    const Pixel yellow = drawAndRead(0.5f, 0.5f);
    EXPECT_GT(yellow.r, 120);
    EXPECT_GT(yellow.g, 120);
    EXPECT_LT(yellow.b, yellow.r - 60);
}

TEST_F(RendererGLWindow, SkipsMeshesWhollyOutOfView) {
    const struct {
        Vec3 position;
        int draws;
    } cases[] = {
        {{0, 0, 0}, 1},     // in front of the eye
        {{0, 0, 10}, 0},    // behind it
        {{30, 0, 0}, 0},    // beyond the right edge
        {{0, -30, 0}, 0},   // below the bottom
        {{2.0f, 0, 0}, 1},  // partly in view at the right edge
    };
    for (const auto& c : cases) {
        box->transform().setPosition(c.position);
        drawAndRead(0.5f, 0.5f);
        EXPECT_EQ(renderer->lastFrame().meshDraws, c.draws)
            << c.position.x << ", " << c.position.y << ", " << c.position.z;
    }
}

// Each material is drawn by a shader of its own features; all must draw what the full one does.
TEST_F(RendererGLWindow, UntexturedAndFarFadedMeshesDrawLikeTexturedSolidOnes) {
    const Pixel plain = drawAndRead(0.5f, 0.5f);
    box->material.mainTexture =
        std::make_shared<Texture>("white", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    const Pixel textured = drawAndRead(0.5f, 0.5f);
    box->material.fadeStart = 100.0f;  // the box stands 5 from the eye: not faded at all
    box->material.fadeEnd = 200.0f;
    const Pixel faded = drawAndRead(0.5f, 0.5f);
    for (const Pixel& other : {textured, faded}) {
        EXPECT_NEAR(other.r, plain.r, 1);
        EXPECT_NEAR(other.g, plain.g, 1);
        EXPECT_NEAR(other.b, plain.b, 1);
    }
}

// A matte surface is lit at its vertices: on a flat face turned every way to the light it reads
// what the per-pixel light does where no highlight shows, and still follows the light.
TEST_F(RendererGLWindow, AMatteFlatFaceIsLitAsThePerPixelLightLightsIt) {
    std::vector<int> reds;
    for (const float turn : {-40.0f, 0.0f, 40.0f}) {
        box->transform().setRotation(Quat::fromEulerDegrees({0.0f, turn, 0.0f}));
        box->material.matte = false;
        const Pixel lit = drawAndRead(0.5f, 0.5f);
        box->material.matte = true;
        const Pixel matte = drawAndRead(0.5f, 0.5f);
        EXPECT_NEAR(matte.r, lit.r, 1) << "turned " << turn;
        EXPECT_NEAR(matte.g, lit.g, 1) << "turned " << turn;
        EXPECT_NEAR(matte.b, lit.b, 1) << "turned " << turn;
        reds.push_back(matte.r);
    }
    EXPECT_LT(reds[0] + 5, reds[1]);
    EXPECT_LT(reds[1] + 5, reds[2]);
}

// A tilted box's outline against the background: with smoothing (multisampled on a GPU,
// filtered on a software rasterizer) some pixels along it mix the two colours.
TEST_F(RendererGLWindow, SmoothsTheSlopingOutlineOfASolidMesh) {
    box->transform().setRotation(Quat::fromEulerDegrees({0.0f, 0.0f, 20.0f}));
    const Pixel inside = drawAndRead(0.5f, 0.5f);
    int mixed = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[static_cast<std::size_t>((y * image.width + x) * 4)];
            // Well away from both the background (0, 0, 255) and the box's face.
            if (p[2] > 40 && p[2] < 215 && p[0] > 0.15 * inside.r && p[0] < 0.85 * inside.r) {
                ++mixed;
            }
        }
    }
    EXPECT_GT(mixed, 20) << "the outline is a hard staircase";
}

TEST_F(RendererGLWindow, DrawsTheCanvasOnTopScaledToTheWindow) {
    // The canvas's top-left tenth in each direction, in reference pixels.
    addQuad(0, 0, 108, 192, 0, 255, 0);
    const Pixel inside = drawAndRead(0.05f, 0.05f);
    EXPECT_GT(inside.g, 245);
    EXPECT_LT(inside.b, 10);
    EXPECT_GT(at(0.15f, 0.15f).b, 245) << "the quad reaches past its tenth";
    EXPECT_EQ(renderer->lastFrame().uiQuads, 1);
}

TEST_F(RendererGLWindow, ReadsFontAtlasCoverageAndTintsItWithTheVertexColour) {
    // Left half covered, right half empty; coverage in red and alpha alike.
    Texture atlas("atlas", 2, 1, {255, 255, 255, 255, 0, 0, 0, 0});
    addQuad(0, 0, 1080, 1920, 255, 255, 0, &atlas, true);
    const Pixel covered = drawAndRead(0.1f, 0.5f);
    EXPECT_GT(covered.r, 245);
    EXPECT_GT(covered.g, 245);
    EXPECT_LT(covered.b, 10);
    const Pixel empty = at(0.9f, 0.02f);
    EXPECT_GT(empty.b, 245);
    EXPECT_LT(empty.r, 10);
}

TEST_F(RendererGLWindow, DrawsOnlyTheUiWhenThereIsNoCamera) {
    engine.destroy(camera->sceneObject());
    engine.frame(kFrame);
    addQuad(0, 0, 1080, 1920, 200, 100, 50);
    const Pixel filled = drawAndRead(0.5f, 0.5f);
    EXPECT_NEAR(filled.r, 200, 2);
    EXPECT_NEAR(filled.g, 100, 2);
    EXPECT_EQ(renderer->lastFrame().meshDraws, 0);
}

}  // namespace
}  // namespace quenzo::engine

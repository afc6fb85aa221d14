// The display draws between the game's fixed steps: at a refresh faster than the steps every
// frame shows the moving object a little further on, evenly; at one slower, each frame shows the
// step it ends on.
#include "engine/render/DrawnPose.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Engine.h"

#include <gtest/gtest.h>

#include <vector>

namespace quenzo::engine {
namespace {

constexpr float kSpeed = 6.0f;  // units per second, about a ring's

// Moves its object along x by kSpeed in every step.
class Slide : public Component {
protected:
    void update() override {
        Vec3 at = transform().position();
        at.x += kSpeed * engine().time().deltaTime();
        transform().setPosition(at);
    }
};

// Records where each display frame draws the object.
class Recorder : public Renderer {
public:
    explicit Recorder(MeshRenderer& mesh) : mesh_(mesh) {}
    void render(World& world) override {
        const Time& time = world.time();
        drawnX.push_back(
            mesh_.drawnPose.at(mesh_.transform(), time.frameCount(), time.interpolation())
                .position.x);
        stepX.push_back(mesh_.transform().position().x);
    }
    std::vector<float> drawnX;
    std::vector<float> stepX;

private:
    MeshRenderer& mesh_;
};

class DrawnBetweenSteps : public testing::TestWithParam<int> {};

TEST_P(DrawnBetweenSteps, EveryFrameShowsTheObjectWhereItIsAtTheFramesTime) {
    const int hertz = GetParam();
    Engine engine;
    SceneObject& object = engine.createObject("ring");
    auto& mesh = object.addComponent<MeshRenderer>();
    object.addComponent<Slide>();
    Recorder recorder(mesh);
    engine.setRenderer(&recorder);
    const double frame = 1.0 / hertz;
    for (int i = 0; i < 3 * hertz; ++i) {
        engine.advance(frame);
    }
    engine.setRenderer(nullptr);

    ASSERT_EQ(recorder.drawnX.size(), static_cast<std::size_t>(3 * hertz));
    // Drawing lags the game by one step, so every frame moves the picture by the frame's share
    // of the motion, however the steps fall between frames (after the first step's start).
    const float perFrame = kSpeed * static_cast<float>(frame);
    for (std::size_t i = 2 * static_cast<std::size_t>(hertz / 30 + 1); i < recorder.drawnX.size();
         ++i) {
        EXPECT_NEAR(recorder.drawnX[i] - recorder.drawnX[i - 1], perFrame, 1e-3f)
            << "frame " << i << " at " << hertz << " Hz";
        EXPECT_LE(recorder.drawnX[i], recorder.stepX[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Refresh, DrawnBetweenSteps, testing::Values(30, 60, 90, 144, 240),
                         [](const testing::TestParamInfo<int>& tested) {
                             return std::to_string(tested.param) + "Hz";
                         });

// An object that was not drawn when the last step began (placed from the pool, just created) is
// drawn where it stands, not swept in from where it was last seen.
TEST(DrawnPose, AnObjectPlacedSinceTheLastStepBeganIsDrawnWhereItStands) {
    Engine engine;
    SceneObject& object = engine.createObject("ring");
    auto& mesh = object.addComponent<MeshRenderer>();
    Recorder recorder(mesh);
    engine.setRenderer(&recorder);
    engine.advance(1.0 / 60.0);
    object.setActive(false);
    engine.advance(1.0 / 60.0);
    object.transform().setPosition({5.0f, 0.0f, 0.0f});
    object.setActive(true);
    engine.advance(1.0 / 144.0);  // no step: the frame falls between the last one and the next
    engine.setRenderer(nullptr);
    EXPECT_FLOAT_EQ(recorder.drawnX.back(), 5.0f);
}

}  // namespace
}  // namespace quenzo::engine

#include "scenes/GameScene.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/BottonCollider.h"
#include "gameplay/ConstantWorldScale.h"
#include "gameplay/GameManager.h"
#include "gameplay/GameStartsInLoadingScreen.h"
#include "gameplay/InsideCollider.h"
#include "gameplay/MovePingPong.h"
#include "gameplay/ObjectPoolScript.h"
#include "gameplay/PlaneCollision.h"
#include "gameplay/TopStick.h"

#include <array>
#include <cmath>
#include <functional>
#include <string>

namespace quenzo {

using engine::Engine;
using engine::SceneObject;
using engine::Vec3;

namespace {

using Geometry = GameGeometry;

// ---- Tuning ----------------------------------------------------------------------------------

// The stack rises by one ring's thickness per landing; the marker at the stick's top must rise
// the same, so the stick grows by that thickness over its local height.
constexpr float kRingThickness = 2.0f * Geometry::ringMinorRadius;
constexpr float kScaleStick = kRingThickness / Geometry::stickLocalHeight;
static_assert((Geometry::ringMajorRadius - Geometry::ringMinorRadius) *
                          Geometry::smallestRingScale -
                      Geometry::stickRadius >=
                  Geometry::stickRadius,
              "the smallest ring must still clear the stick by the stick's radius");
// Rings wander from the eleventh point on.
constexpr int kAiEnableCount = 10;
// Few box segments per ring tube: stacked rings cost little to simulate.
constexpr int kRingSegments = 8;
// The ring's upper side and the trigger under it are thin trigger tubes over the ring's own tube:
// a ring resting on another overlaps the one below by 0.05, at any horizontal offset that lets
// them touch, and triggers add no solid contacts to the stack.
constexpr float kContactTubeMinorRadius = 0.05f;
// The inside trigger: a short column in the ring's hole. The stick's top stands about a unit
// above the stack, so a ring falling around the stick meets it well before it settles.
constexpr Vec3 kInsideTriggerSize{0.35f, 0.2f, 0.35f};
// The top-of-stick cap: as wide as the stick, standing a little above its top.
constexpr float kTopCapHeight = 0.12f;
constexpr float kTopCapRise = 0.03f;
// Floor planes: a thick slab whose top is the plane's height.
constexpr float kFloorExtent = 32.0f;
constexpr float kFloorThickness = 0.4f;
// Floor trigger: a frame around the stack's footprint, reaching 0.06 above the plane it sits
// 0.5 under, so a ring lying on the floor touches it and the lowest ring of the stack (which
// rests on the plane after a relocation) never does.
constexpr float kFloorTriggerHalfHeight = 0.56f;
constexpr float kFloorTriggerHole = 1.32f;

constexpr float kDiagonal = 0.70710678f;
constexpr std::array<Vec3, 6> kDirections = {{
    {1.0f, 0.0f, 0.0f},
    {-1.0f, 0.0f, 0.0f},
    {-kDiagonal, 0.0f, -kDiagonal},
    {kDiagonal, 0.0f, kDiagonal},
    {-kDiagonal, 0.0f, kDiagonal},
    {kDiagonal, 0.0f, -kDiagonal},
}};

// ---- Assets made in code ---------------------------------------------------------------------

engine::AudioClipPtr makeTone(std::string name, float frequency, int samples) {
    std::vector<int16_t> data(static_cast<std::size_t>(samples));
    for (int i = 0; i < samples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(engine::AudioClip::kSampleRate);
        const float fade = 1.0f - static_cast<float>(i) / static_cast<float>(samples);
        data[static_cast<std::size_t>(i)] =
            static_cast<int16_t>(std::sin(2.0f * engine::kPi * frequency * t) * 12000.0f * fade);
    }
    return std::make_shared<engine::AudioClip>(std::move(name), std::move(data));
}

engine::TexturePtr makeSolidTexture(std::string name, uint8_t r, uint8_t g, uint8_t b) {
    constexpr int kSize = 4;
    std::vector<uint8_t> rgba;
    rgba.reserve(kSize * kSize * 4);
    for (int i = 0; i < kSize * kSize; ++i) {
        rgba.insert(rgba.end(), {r, g, b, 255});
    }
    return std::make_shared<engine::Texture>(std::move(name), kSize, kSize, std::move(rgba));
}

std::vector<engine::TexturePtr> makeRingTextures() {
    return {
        makeSolidTexture("RingRed", 230, 57, 70),      makeSolidTexture("RingOrange", 244, 162, 97),
        makeSolidTexture("RingYellow", 233, 196, 106), makeSolidTexture("RingGreen", 42, 157, 143),
        makeSolidTexture("RingBlue", 69, 123, 157),    makeSolidTexture("RingPurple", 131, 56, 236),
    };
}

struct Sounds {
    engine::AudioClipPtr success = makeTone("Fall_SuccessSound", 880.0f, 600);
    engine::AudioClipPtr hit = makeTone("HitSound", 440.0f, 400);
    engine::AudioClipPtr fail = makeTone("Fall_FailSound", 220.0f, 800);
};

// ---- Rings -----------------------------------------------------------------------------------

// What every ring shares: the visible tube ("Mesh", named "Ring") and its upper side.
void addRingBody(Engine& engine, SceneObject& root, const engine::TexturePtr& texture) {
    root.addComponent<engine::MeshRenderer>().material.mainTexture = texture;

    SceneObject& tube = engine.createObject("Ring", &root);
    tube.setTag("Mesh");
    tube.addComponent<engine::RingCollider>().setDimensions(
        Geometry::ringMajorRadius, Geometry::ringMinorRadius, kRingSegments);

    SceneObject& top = engine.createObject("TopCollider", &root);
    top.setTag("TopCollider");
    auto& topCollider = top.addComponent<engine::RingCollider>();
    topCollider.setTrigger(true);
    topCollider.setDimensions(Geometry::ringMajorRadius, kContactTubeMinorRadius, kRingSegments);
    topCollider.setCenter({0.0f, Geometry::ringMinorRadius - kContactTubeMinorRadius, 0.0f});
}

void buildPlayRing(SceneObject& root, const engine::TexturePtr& texture, const Sounds& sounds) {
    Engine& engine = root.engine();
    addRingBody(engine, root, texture);

    auto& motion = root.addComponent<MovePingPong>();
    motion.dir1 = kDirections[0];
    motion.dir2 = kDirections[1];
    motion.dir3 = kDirections[2];
    motion.dir4 = kDirections[3];
    motion.dir5 = kDirections[4];
    motion.dir6 = kDirections[5];
    motion.dir = motion.dir1;

    SceneObject& bottom = engine.createObject("BottomCollider", &root);
    bottom.setTag("BottomCollider");
    auto& bottomTrigger = bottom.addComponent<engine::RingCollider>();
    bottomTrigger.setTrigger(true);
    bottomTrigger.setDimensions(Geometry::ringMajorRadius, kContactTubeMinorRadius, kRingSegments);
    bottomTrigger.setCenter({0.0f, -Geometry::ringMinorRadius, 0.0f});
    bottom.addComponent<BottonCollider>().Fall_SuccessSound = sounds.success;

    SceneObject& inside = engine.createObject("InsideCollider", &root);
    inside.setTag("InsideCollider");
    auto& insideTrigger = inside.addComponent<engine::BoxCollider>();
    insideTrigger.setTrigger(true);
    insideTrigger.setSize(kInsideTriggerSize);
    inside.addComponent<InsideCollider>();
}

SceneObject& buildStaticRing(Engine& engine, std::string name, float height) {
    SceneObject& ring = engine.createObject(std::move(name));
    ring.transform().setPosition({0.0f, height, 0.0f});
    addRingBody(engine, ring, nullptr);
    return ring;
}

// ---- Stick, floor ----------------------------------------------------------------------------

struct Stick {
    SceneObject* stick;
    SceneObject* marker;
};

Stick buildStick(Engine& engine, const Sounds& sounds) {
    SceneObject& stick = engine.createObject("Stick");
    stick.setTag("stick");
    stick.transform().setLocalScale({2.0f, Geometry::stickStartScaleY, 2.0f});
    stick.addComponent<engine::MeshRenderer>();
    auto& body = stick.addComponent<engine::CylinderCollider>();
    body.setDimensions(Geometry::stickRadius / 2.0f, Geometry::stickLocalHeight);
    body.setCenter({0.0f, Geometry::stickLocalHeight / 2.0f, 0.0f});

    SceneObject& marker = engine.createObject("gameOverObject", &stick);
    marker.transform().setLocalPosition({0.0f, Geometry::stickLocalHeight, 0.0f});

    SceneObject& top = engine.createObject("StickTop", &stick);
    top.transform().setLocalPosition({0.0f, Geometry::stickLocalHeight, 0.0f});
    top.addComponent<ConstantWorldScale>();
    auto& cap = top.addComponent<engine::CylinderCollider>();
    cap.setTrigger(true);
    cap.setDimensions(Geometry::stickRadius, kTopCapHeight);
    cap.setCenter({0.0f, kTopCapRise, 0.0f});
    top.addComponent<TopStick>().HitSound = sounds.hit;
    return {&stick, &marker};
}

SceneObject& buildFloorPlane(Engine& engine, std::string name, bool active) {
    SceneObject& plane = engine.createObject(std::move(name));
    plane.addComponent<engine::MeshRenderer>();
    auto& body = plane.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    auto& slab = plane.addComponent<engine::BoxCollider>();
    slab.setSize({kFloorExtent, kFloorThickness, kFloorExtent});
    slab.setCenter({0.0f, -kFloorThickness / 2.0f, 0.0f});
    plane.setActive(active);
    return plane;
}

SceneObject& buildFloorTrigger(Engine& engine, const Sounds& sounds) {
    SceneObject& floor = engine.createObject("collisionPlane");
    floor.transform().setPosition({0.0f, -0.5f, 0.0f});
    const float half = kFloorExtent / 2.0f;
    const float band = half - kFloorTriggerHole;
    const float bandCentre = kFloorTriggerHole + band / 2.0f;
    const float height = 2.0f * kFloorTriggerHalfHeight;
    const std::array<std::pair<Vec3, Vec3>, 4> pieces = {{
        {{bandCentre, 0.0f, 0.0f}, {band, height, kFloorExtent}},
        {{-bandCentre, 0.0f, 0.0f}, {band, height, kFloorExtent}},
        {{0.0f, 0.0f, bandCentre}, {2.0f * kFloorTriggerHole, height, band}},
        {{0.0f, 0.0f, -bandCentre}, {2.0f * kFloorTriggerHole, height, band}},
    }};
    for (const auto& [centre, size] : pieces) {
        auto& trigger = floor.addComponent<engine::BoxCollider>();
        trigger.setTrigger(true);
        trigger.setSize(size);
        trigger.setCenter(centre);
    }
    floor.addComponent<PlaneCollision>().Fall_FailSound = sounds.fail;
    return floor;
}

// ---- Play view -------------------------------------------------------------------------------

engine::Text& addLabel(Engine& engine, SceneObject& parent, std::string name, std::string text) {
    SceneObject& object = engine.createObject(std::move(name), &parent);
    auto& label = object.addComponent<engine::Text>();
    label.setText(std::move(text));
    return label;
}

void addButton(Engine& engine, SceneObject& parent, std::string name, std::string caption,
               std::function<void()> action) {
    SceneObject& object = engine.createObject(std::move(name), &parent);
    object.addComponent<engine::Text>().setText(std::move(caption));
    object.addComponent<engine::Button>().addClickAction(std::move(action));
}

// Runs `call` on the controller if it still exists when the button is pressed.
std::function<void()> onController(GameManager& controller,
                                   std::function<void(GameManager&)> call) {
    engine::Ref<GameManager> target(controller);
    return [target, call = std::move(call)] {
        if (GameManager* live = target.get()) {
            call(*live);
        }
    };
}

}  // namespace

void buildGameScene(Engine& engine) {
    const Sounds sounds;
    const std::vector<engine::TexturePtr> textures = makeRingTextures();

    SceneObject& camera = engine.createObject("Main Camera");
    camera.transform().setPosition({0.0f, 4.6f, -9.0f});
    camera.transform().setLocalRotation(engine::Quat::fromEulerDegrees({12.0f, 0.0f, 0.0f}));
    camera.addComponent<engine::Camera>();

    const Stick stick = buildStick(engine, sounds);
    SceneObject& ring1 = buildStaticRing(engine, "staticRing1", kRingThickness * 0.5f);
    SceneObject& ring2 = buildStaticRing(engine, "staticRing2", kRingThickness * 1.5f);
    SceneObject& ring3 = buildStaticRing(engine, "staticRing3", kRingThickness * 2.5f);
    SceneObject& plane = buildFloorPlane(engine, "planeTemplate", true);
    SceneObject& plane2 = buildFloorPlane(engine, "planeTemplate2", false);
    SceneObject& floorTrigger = buildFloorTrigger(engine, sounds);

    SceneObject& audio = engine.createObject("GameAudioSource");
    auto& audioSource = audio.addComponent<engine::AudioSource>();

    // The play view. The results panel is both of the controller's panel references, so a
    // continue (which hides one of them) clears the results off the play view.
    SceneObject& canvas = engine.createObject("Canvas");
    engine::Text& score = addLabel(engine, canvas, "scoreText", "0");

    SceneObject& results = engine.createObject("GameOverPanel", &canvas);
    SceneObject& backdrop = engine.createObject("BlackTransferentPanel", &results);
    engine::Text& best = addLabel(engine, results, "BestScoreText", "High Score : 0");
    engine::Text& current = addLabel(engine, results, "CurrentScoreText", "Score : 0");
    SceneObject& scrollview = engine.createObject("GameOverScrollview", &results);

    SceneObject& rateUs = engine.createObject("rateUs", &canvas);
    addLabel(engine, rateUs, "RateUsText", "Enjoying the game? Rate us!");

    SceneObject& countdownScreen = engine.createObject("gameStartsIn", &canvas);
    SceneObject& loading = engine.createObject("loadingStarts", &countdownScreen);
    addLabel(engine, loading, "GameStartsInText", "Game starts in");
    engine::Text& digits = addLabel(engine, loading, "countDown", "3");
    auto& countdown = countdownScreen.addComponent<GameStartsInLoadingScreen>();
    countdown.countDown = digits;
    countdown.loadingStarts = loading;

    SceneObject& watchVideo = engine.createObject("watchVideo", &canvas);
    addLabel(engine, watchVideo, "WatchVideoText", "Watch a video to continue");

    SceneObject& controllerObject = engine.createObject("GameManager");
    auto& controller = controllerObject.addComponent<GameManager>();
    controller.RingTemplate = engine::Template(
        "RingTemplate",
        [textures, sounds](SceneObject& root) { buildPlayRing(root, textures[0], sounds); });
    controller.pooledObject = engine::Template(
        "pooledObject",
        [textures, sounds](SceneObject& root) { buildPlayRing(root, textures[1], sounds); });
    controller.lastStick = stick.stick;
    controller.gameOverObject = stick.marker;
    controller.textureArray = textures;
    controller.staticRing1 = ring1;
    controller.staticRing2 = ring2;
    controller.staticRing3 = ring3;
    controller.scoreText = score;
    controller.BestScoreText = best;
    controller.CurrentScoreText = current;
    controller.GameOverPanel = results;
    controller.BlackTransferentPanel = backdrop;
    controller.GameOverScrollview = scrollview;
    controller.gameOverPanel = results;
    controller.rateUs = rateUs;
    controller.gameStartsIn = countdownScreen;
    controller.watchVideo = watchVideo;
    controller.GameAudioSource = audioSource;
    controller.planeTemplate = plane;
    controller.planeTemplate2 = plane2;
    controller.collisionPlane = floorTrigger;
    controller.scaleStick = kScaleStick;
    controller.aiEnableCount = kAiEnableCount;
    controller.scaleRingFloor = Geometry::smallestRingScale;
    controllerObject.addComponent<ObjectPoolScript>().pooledObject = controller.pooledObject;

    addButton(engine, results, "ReplayButton", "Replay",
              onController(controller, [](GameManager& game) { game.CloseGameOver(2); }));
    addButton(engine, results, "MenuButton", "Menu",
              onController(controller, [](GameManager& game) { game.CloseGameOver(1); }));
    addButton(engine, results, "RateUsButton", "Rate us",
              onController(controller, [](GameManager& game) { game.ShowRateUs(); }));
    addButton(engine, results, "ContinueButton", "Continue",
              onController(controller, [](GameManager& game) { game.ShowContinuePanel(); }));
    addButton(engine, rateUs, "CloseRateUsButton", "Close",
              onController(controller, [](GameManager& game) { game.CloseRateUsPanel(); }));
    addButton(engine, watchVideo, "WatchVideoButton", "Watch video",
              onController(controller, [](GameManager& game) { game.ClickOnWatchVideo(); }));

    results.setActive(false);
    rateUs.setActive(false);
    watchVideo.setActive(false);
}

}  // namespace quenzo

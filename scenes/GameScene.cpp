#include "scenes/GameScene.h"

#include "ads/InterstitialAds.h"
#include "ads/RewardVideoAds.h"
#include "crosspromo/StreamVideo.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/system/System.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "frontend/LoadingCircle.h"
#include "gameplay/BottonCollider.h"
#include "gameplay/CameraKick.h"
#include "gameplay/ConstantWorldScale.h"
#include "gameplay/GameManager.h"
#include "gameplay/InsideCollider.h"
#include "gameplay/LandingFlash.h"
#include "gameplay/MissMark.h"
#include "gameplay/MovePingPong.h"
#include "gameplay/ObjectPoolScript.h"
#include "gameplay/PlaneCollision.h"
#include "gameplay/RingAtRest.h"
#include "gameplay/RingShadow.h"
#include "gameplay/StickSpan.h"
#include "gameplay/TopStick.h"
#include "scenes/GameSceneUi.h"
#include "scenes/GameSounds.h"
#include "scenes/RingTextures.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quenzo {

using engine::SceneObject;
using engine::Vec3;
using engine::World;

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
// The stick's collider: the stack above the floor plane holds at most twenty rings (a little
// under 7 units), the stick's top stands 1.3 over it, and the span reaches well under that.
constexpr float kStickSpanLength = 2.0f * Geometry::stickLocalHeight;
static_assert(kStickSpanLength > 21.0f * kRingThickness + 1.3f + 1.0f,
              "the stick's collider must reach below the lowest ring on the stack");
// The top-of-stick cap: as wide as the stick, standing a little above its top.
constexpr float kTopCapHeight = 0.12f;
constexpr float kTopCapRise = 0.03f;
// Floor planes: a thick slab whose top is the plane's height.
constexpr float kFloorExtent = 32.0f;
constexpr float kFloorThickness = 0.4f;
// Floor trigger: a frame around the stack's footprint, reaching 0.06 above the plane it sits
// 0.5 under, so a ring lying on the floor touches it. After a relocation the lowest ring of the
// stack stands on the plane too, so the frame's hole must hold every ring around the stick: one
// off the axis by the whole clearance and turned so a corner of its segmented collider points
// outward, with room to spare. A ring that fell flat beside the stack reaches past the stick by
// its whole width, well into the frame.
constexpr float kFloorTriggerHalfHeight = 0.56f;
static_assert(kRingSegments == 8, "the corner factor below is for eight segments");
constexpr float kSegmentCornerFactor = 1.0823922f;  // 1 / cos(pi / 8)
constexpr float kStackReach =
    Geometry::landingClearance +
    (Geometry::ringMajorRadius + Geometry::ringMinorRadius) * kSegmentCornerFactor;
constexpr float kFloorTriggerHole = kStackReach + 0.2f;
static_assert(Geometry::stickRadius +
                      2.0f * (Geometry::ringMajorRadius + Geometry::ringMinorRadius) >
                  kFloorTriggerHole + 0.3f,
              "a ring lying beside the stack must reach well into the floor trigger");

constexpr float kDiagonal = 0.70710678f;
constexpr std::array<Vec3, 6> kDirections = {{
    {1.0f, 0.0f, 0.0f},
    {-1.0f, 0.0f, 0.0f},
    {-kDiagonal, 0.0f, -kDiagonal},
    {kDiagonal, 0.0f, kDiagonal},
    {-kDiagonal, 0.0f, kDiagonal},
    {kDiagonal, 0.0f, -kDiagonal},
}};

// ---- Look ------------------------------------------------------------------------------------

// The camera stands in front of the stick, a little above the hovering ring, looking down at
// the stack so the ring in play (which swings up to about 3 units off the axis) and the top of
// the stack stay in view on a portrait window. The game lifts it as the stack grows.
constexpr Vec3 kCameraPosition{0.0f, 6.0f, 12.5f};
constexpr float kCameraPitchDegrees = -16.0f;
constexpr float kCameraFieldOfView = 52.0f;
// Narrower windows (a tall phone) see as far to the sides as a 9:16 one, and more above and
// below, so the ring's swing stays on screen.
constexpr float kCameraFullWidthAspect = 9.0f / 16.0f;

constexpr engine::Color kStickColor{0.98f, 0.96f, 0.92f, 1.0f};
// The floor is solid ground: it hides the recycled rings under it. Drawn far wider than it is
// solid, it fades into the background with distance, so there is one soft horizon whatever the
// window's shape, and the two leapfrogging planes never show two edges. It reaches a little past
// where it has faded out as seen from the camera, and no further: beyond, it would only cost
// pixels that show nothing.
constexpr engine::Color kFloorColor{0.66f, 0.58f, 0.76f, 1.0f};
constexpr float kFloorDrawnExtent = 160.0f;
constexpr float kFloorFadeStart = 18.0f;
constexpr float kFloorFadeEnd = 60.0f;
static_assert(kFloorDrawnExtent / 2.0f >= kFloorFadeEnd + kCameraPosition.z + 5.0f);

// The ring's shadow and the landing's wave: a flat ring as wide as a ring's tube, soft at both
// edges, lying just over the stack's top.
constexpr int kMarkSegments = 48;
constexpr int kMarkTextureWidth = 32;
constexpr engine::Color kShadowColor{0.05f, 0.04f, 0.12f, 0.0f};

std::shared_ptr<const engine::Mesh> flatRing(float inner, float outer) {
    std::vector<engine::MeshVertex> vertices;
    std::vector<uint32_t> indices;
    for (int i = 0; i <= kMarkSegments; ++i) {
        const float turn = static_cast<float>(i) / kMarkSegments;
        const float angle = 2.0f * engine::kPi * turn;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        vertices.push_back({{inner * c, 0.0f, inner * s}, Vec3::up(), {0.0f, turn}});
        vertices.push_back({{outer * c, 0.0f, outer * s}, Vec3::up(), {1.0f, turn}});
    }
    // Wound to face up, like the floor's plane.
    for (uint32_t i = 0; i < kMarkSegments; ++i) {
        const uint32_t in = 2 * i, out = 2 * i + 1, nextIn = 2 * i + 2, nextOut = 2 * i + 3;
        indices.insert(indices.end(), {out, in, nextIn, out, nextIn, nextOut});
    }
    return std::make_shared<const engine::Mesh>("FlatRing", std::move(vertices),
                                                std::move(indices));
}

// White, opaque across the middle of the tube and fading to nothing at its edges.
engine::TexturePtr softBand() {
    std::vector<uint8_t> rgba;
    for (int x = 0; x < kMarkTextureWidth; ++x) {
        const float across = (static_cast<float>(x) + 0.5f) / kMarkTextureWidth;
        const float soft = std::sin(engine::kPi * across);
        rgba.insert(rgba.end(), {255, 255, 255, static_cast<uint8_t>(255.0f * soft * soft)});
    }
    return std::make_shared<engine::Texture>("SoftBand", kMarkTextureWidth, 1, std::move(rgba));
}

// A ring's mesh: 32 steps around the stick and 12 around its tube keep its outline and light
// round at any size it is seen at here; each ring more on screen costs a software rasterizer
// about half of what the engine's finer default would.
constexpr int kRingMeshSteps = 32;
constexpr int kRingMeshTubeSteps = 12;

// Meshes and pictures made once per scene build and shared by every ring.
struct Assets {
    std::shared_ptr<const engine::Mesh> ring = engine::Mesh::torus(
        Geometry::ringMajorRadius, Geometry::ringMinorRadius, kRingMeshSteps, kRingMeshTubeSteps);
    std::shared_ptr<const engine::Mesh> stick =
        engine::Mesh::cylinder(Geometry::stickRadius / 2.0f, Geometry::stickLocalHeight);
    std::shared_ptr<const engine::Mesh> floor =
        engine::Mesh::plane(kFloorDrawnExtent, kFloorDrawnExtent);
    std::vector<engine::TexturePtr> ringTextures = makeRingTextures();
    std::shared_ptr<const engine::Mesh> mark =
        flatRing(Geometry::ringMajorRadius - Geometry::ringMinorRadius,
                 Geometry::ringMajorRadius + Geometry::ringMinorRadius);
    engine::TexturePtr markTexture = softBand();
    engine::AudioClipPtr success = GameSounds::successChime();
    engine::AudioClipPtr hit = GameSounds::hit();
    engine::AudioClipPtr fail = GameSounds::fail();

    static std::vector<engine::TexturePtr> makeRingTextures() {
        std::vector<engine::TexturePtr> textures;
        for (int i = 0; i < RingTextures::kCount; ++i) {
            textures.push_back(RingTextures::ring(i));
        }
        return textures;
    }
};

// ---- Rings -----------------------------------------------------------------------------------

// What every ring shares: the visible tube ("Mesh", named "Ring") and its upper side.
void addRingBody(World& engine, SceneObject& root, const engine::TexturePtr& texture,
                 const Assets& assets) {
    auto& renderer = root.addComponent<engine::MeshRenderer>();
    renderer.mesh = assets.ring;
    renderer.material.mainTexture = texture;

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

void buildPlayRing(SceneObject& root, const engine::TexturePtr& texture, const Assets& assets) {
    World& engine = root.engine();
    addRingBody(engine, root, texture, assets);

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
    bottom.addComponent<BottonCollider>().Fall_SuccessSound = assets.success;

    SceneObject& inside = engine.createObject("InsideCollider", &root);
    inside.setTag("InsideCollider");
    auto& insideTrigger = inside.addComponent<engine::BoxCollider>();
    insideTrigger.setTrigger(true);
    insideTrigger.setSize(kInsideTriggerSize);
    inside.addComponent<InsideCollider>();
}

SceneObject& buildStaticRing(World& engine, std::string name, float height, const Assets& assets) {
    SceneObject& ring = engine.createObject(std::move(name));
    ring.transform().setPosition({0.0f, height, 0.0f});
    addRingBody(engine, ring, nullptr, assets);
    return ring;
}

// ---- Stick, floor ----------------------------------------------------------------------------

struct Stick {
    SceneObject* stick;
    SceneObject* marker;
};

Stick buildStick(World& engine, const Assets& assets) {
    SceneObject& stick = engine.createObject("Stick");
    stick.setTag("stick");
    stick.transform().setLocalScale({2.0f, Geometry::stickStartScaleY, 2.0f});
    // The cylinder mesh is centred; the stick's pivot is its base.
    SceneObject& look = engine.createObject("StickMesh", &stick);
    look.transform().setLocalPosition({0.0f, Geometry::stickLocalHeight / 2.0f, 0.0f});
    auto& renderer = look.addComponent<engine::MeshRenderer>();
    renderer.mesh = assets.stick;
    renderer.material.color = kStickColor;
    SceneObject& marker = engine.createObject("gameOverObject", &stick);
    marker.transform().setLocalPosition({0.0f, Geometry::stickLocalHeight, 0.0f});

    // What the rings meet of the stick: its top part only, over the whole stack and the air
    // above it, on an object of its own so that it moves up with the stick and never grows.
    SceneObject& span = engine.createObject("StickCollider");
    span.setTag("stick");
    span.addComponent<engine::CylinderCollider>().setDimensions(Geometry::stickRadius,
                                                                kStickSpanLength);
    auto& follow = span.addComponent<StickSpan>();
    follow.top = marker;
    follow.length = kStickSpanLength;

    SceneObject& top = engine.createObject("StickTop", &stick);
    top.transform().setLocalPosition({0.0f, Geometry::stickLocalHeight, 0.0f});
    top.addComponent<ConstantWorldScale>();
    auto& cap = top.addComponent<engine::CylinderCollider>();
    cap.setTrigger(true);
    cap.setDimensions(Geometry::stickRadius, kTopCapHeight);
    cap.setCenter({0.0f, kTopCapRise, 0.0f});
    top.addComponent<TopStick>().HitSound = assets.hit;
    return {&stick, &marker};
}

SceneObject& buildFloorPlane(World& engine, std::string name, bool active, const Assets& assets) {
    SceneObject& plane = engine.createObject(std::move(name));
    auto& renderer = plane.addComponent<engine::MeshRenderer>();
    renderer.mesh = assets.floor;
    renderer.material.color = kFloorColor;
    renderer.material.fadeStart = kFloorFadeStart;
    renderer.material.fadeEnd = kFloorFadeEnd;
    // Flat and seen from above against a light from behind the camera: no highlight ever shows.
    renderer.material.matte = true;
    auto& body = plane.addComponent<engine::RigidBody>();
    body.setKinematic(true);
    body.setUseGravity(false);
    auto& slab = plane.addComponent<engine::BoxCollider>();
    slab.setSize({kFloorExtent, kFloorThickness, kFloorExtent});
    slab.setCenter({0.0f, -kFloorThickness / 2.0f, 0.0f});
    plane.setActive(active);
    return plane;
}

SceneObject& buildFloorTrigger(World& engine, const Assets& assets) {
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
    floor.addComponent<PlaneCollision>().Fall_FailSound = assets.fail;
    return floor;
}

// ---- Feel ------------------------------------------------------------------------------------

engine::Template markLook(std::string name, std::shared_ptr<const Assets> assets,
                          engine::Color color) {
    return engine::Template(std::move(name), [assets, color](SceneObject& root) {
        auto& renderer = root.addComponent<engine::MeshRenderer>();
        renderer.mesh = assets->mark;
        renderer.material.mainTexture = assets->markTexture;
        renderer.material.color = color;
        // Flat and facing up like the floor: no highlight shows on it either.
        renderer.material.matte = true;
    });
}

// The shadow under the ring in play, the landing's flash and the marked miss; the camera nods
// and shakes with them.
void addFeel(SceneObject& controllerObject, CameraKick& camera,
             const std::shared_ptr<const Assets>& assets) {
    auto& shadow = controllerObject.addComponent<RingShadow>();
    shadow.look = markLook("RingShadow", assets, kShadowColor);
    shadow.ringHalfThickness = Geometry::ringMinorRadius;
    auto& flash = controllerObject.addComponent<LandingFlash>();
    flash.look = markLook("LandingWave", assets, flash.waveColor);
    flash.ringHalfThickness = Geometry::ringMinorRadius;
    flash.camera = camera;
    controllerObject.addComponent<MissMark>().camera = camera;
}

// ---- Buttons -------------------------------------------------------------------------------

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

// The continue offer's pop-up: its player on its own object, fitting frames into the video's
// rectangle, and the built-in promotion for when no catalogue video can be shown.
void buildPromotionPopup(World& engine, const PromotionPopupUi& ui, GameManager& controller) {
    SceneObject& root = *ui.root;
    auto& player = root.addComponent<engine::VideoPlayer>();
    player.playOnAwake = false;  // the pop-up chooses its video when the offer opens
    player.renderWidth = PromotionPopupUi::kVideoWidth;
    player.renderHeight = PromotionPopupUi::kVideoHeight;

    auto& popup = root.addComponent<StreamVideo>();
    popup.rawImage = ui.rawImage;
    popup.DefaultVideoToPlay = std::make_shared<const engine::VideoClip>(engine::VideoClip{
        "default-promotion",
        engine.services().get<engine::System>().assetFolder() / "video/default-promotion.mp4"});
    popup.VideoPromoButton = ui.videoPromoButton;
    popup.NoThanks = ui.noThanks;
    popup.WatchNow = ui.watchNow;
    popup.GameTitle = ui.gameTitle;
    popup.WatchVideoPanelImage = ui.watchVideoPanelImage;
    popup.WatchVideoPopupImage = ui.watchVideoPopupImage;
    popup.MaskImage = ui.maskImage;
    popup.LoadingIndicatorImage = ui.loadingIndicatorImage;
    popup.LoadingSpinner = ui.loadingSpinner;
    popup.iOSToastMsg = ui.iOSToastMsg;

    ui.watchNow->addClickAction(
        onController(controller, [](GameManager& game) { game.ClickOnWatchVideo(); }));
    // Declining closes the pop-up and leaves the results as they were: the game stays over.
    engine::Ref<StreamVideo> target(popup);
    ui.noThanks->addClickAction([target] {
        if (StreamVideo* live = target.get()) {
            live->HideCrossPromotionVideoPopupUI(true);
        }
    });
}

}  // namespace

void buildGameScene(World& engine) {
    const auto assets = std::make_shared<const Assets>();

    SceneObject& camera = engine.createObject("Main Camera");
    camera.transform().setPosition(kCameraPosition);
    camera.transform().setLocalRotation(
        engine::Quat::fromEulerDegrees({kCameraPitchDegrees, 0.0f, 0.0f}));
    auto& view = camera.addComponent<engine::Camera>();
    view.fieldOfViewDegrees = kCameraFieldOfView;
    view.fullWidthAspect = kCameraFullWidthAspect;
    auto& kick = camera.addComponent<CameraKick>();

    const Stick stick = buildStick(engine, *assets);
    SceneObject& ring1 = buildStaticRing(engine, "staticRing1", kRingThickness * 0.5f, *assets);
    SceneObject& ring2 = buildStaticRing(engine, "staticRing2", kRingThickness * 1.5f, *assets);
    SceneObject& ring3 = buildStaticRing(engine, "staticRing3", kRingThickness * 2.5f, *assets);
    SceneObject& plane = buildFloorPlane(engine, "planeTemplate", true, *assets);
    SceneObject& plane2 = buildFloorPlane(engine, "planeTemplate2", false, *assets);
    SceneObject& floorTrigger = buildFloorTrigger(engine, *assets);

    SceneObject& audio = engine.createObject("GameAudioSource");
    auto& audioSource = audio.addComponent<engine::AudioSource>();

    // The play view. The results panel is both of the controller's panel references, so a
    // continue (which hides one of them) clears the results off the play view.
    const GameSceneUi ui = buildGameSceneUi(engine);

    SceneObject& controllerObject = engine.createObject("GameManager");
    auto& controller = controllerObject.addComponent<GameManager>();
    controller.RingTemplate = engine::Template("RingTemplate", [assets](SceneObject& root) {
        buildPlayRing(root, assets->ringTextures[0], *assets);
    });
    controller.pooledObject = engine::Template("pooledObject", [assets](SceneObject& root) {
        buildPlayRing(root, assets->ringTextures[1], *assets);
    });
    controller.lastStick = stick.stick;
    controller.gameOverObject = stick.marker;
    controller.textureArray = assets->ringTextures;
    controller.staticRing1 = ring1;
    controller.staticRing2 = ring2;
    controller.staticRing3 = ring3;
    controller.scoreText = *ui.scoreText;
    controller.BestScoreText = *ui.bestScoreText;
    controller.CurrentScoreText = *ui.currentScoreText;
    controller.newBestLabel = *ui.newBestText;
    controller.bestDuringPlayText = *ui.bestDuringPlayText;
    controller.GameOverPanel = *ui.gameOverPanel;
    controller.BlackTransferentPanel = *ui.blackTransferentPanel;
    controller.GameOverScrollview = *ui.gameOverScrollview;
    controller.gameOverPanel = *ui.gameOverPanel;
    controller.rateUs = *ui.rateUs;
    controller.gameStartsIn = *ui.gameStartsIn;
    controller.watchVideo = *ui.watchVideo;
    controller.GameAudioSource = audioSource;
    controller.planeTemplate = plane;
    controller.planeTemplate2 = plane2;
    controller.collisionPlane = floorTrigger;
    controller.scaleStick = kScaleStick;
    // The camera rises with the stack: one ring's thickness per landing of a full-size ring.
    controller.cameraScale = kRingThickness;
    controller.aiEnableCount = kAiEnableCount;
    controller.scaleRingFloor = Geometry::smallestRingScale;
    // The ad controllers live across scenes and may come later than the scene: asked when needed.
    controller.ads.interstitial = [] { return InterstitialAds::instance.get(); };
    controller.ads.rewardedVideo = [] { return RewardVideoAds::instance.get(); };
    controllerObject.addComponent<ObjectPoolScript>().pooledObject = controller.pooledObject;
    auto& atRest = controllerObject.addComponent<RingAtRest>();
    atRest.stick = stick.stick;
    atRest.holeRadius = Geometry::ringMajorRadius - Geometry::ringMinorRadius;
    atRest.Fall_SuccessSound = assets->success;
    atRest.Fall_FailSound = assets->fail;
    addFeel(controllerObject, kick, assets);

    ui.replayButton->addClickAction(
        onController(controller, [](GameManager& game) { game.CloseGameOver(2); }));
    ui.menuButton->addClickAction(
        onController(controller, [](GameManager& game) { game.CloseGameOver(1); }));
    ui.rateUsButton->addClickAction(
        onController(controller, [](GameManager& game) { game.ShowRateUs(); }));
    ui.continueButton->addClickAction(
        onController(controller, [](GameManager& game) { game.ShowContinuePanel(); }));
    ui.closeRateUsButton->addClickAction(
        onController(controller, [](GameManager& game) { game.CloseRateUsPanel(); }));
    ui.watchVideoButton->addClickAction(
        onController(controller, [](GameManager& game) { game.ClickOnWatchVideo(); }));
    buildPromotionPopup(engine, ui.popup, controller);
}

}  // namespace quenzo

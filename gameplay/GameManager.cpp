#include "gameplay/GameManager.h"

#include "crosspromo/StreamVideo.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/BottonCollider.h"
#include "gameplay/GameStartsInLoadingScreen.h"
#include "gameplay/InsideCollider.h"
#include "gameplay/MovePingPong.h"
#include "gameplay/ObjectPoolScript.h"
#include "platform/PreferenceStore.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace quenzo {

using engine::Log;
using engine::SceneObject;
using engine::Vec3;

engine::Ref<GameManager> GameManager::gameManagerInstance;
int GameManager::c = 0;

namespace {

// The first ring of a game hovers here; later rings are placed by quadrant.
constexpr Vec3 kFirstRingPosition{0.0f, 2.8f, 0.0f};
constexpr int kQuadrantRedraws = 5;

void setActive(const engine::Ref<SceneObject>& object, bool active) {
    if (SceneObject* target = object.get()) {
        target->setActive(active);
    }
}

void setTexture(SceneObject* ring, const engine::TexturePtr& texture) {
    if (ring == nullptr) {
        return;
    }
    if (auto* renderer = ring->getComponent<engine::MeshRenderer>()) {
        renderer->material.mainTexture = texture;
    }
}

void removeBody(SceneObject& object) {
    if (auto* body = engine::RigidBody::of(object)) {
        object.engine().destroy(*body);
    }
}

// The promotion pop-up, when there is one and it is on show (its promotion button's object is
// active in the scene): only then do the game over and the continue close it.
StreamVideo* activePromotionPopup() {
    StreamVideo* popup = StreamVideo::instance.get();
    if (popup == nullptr) {
        return nullptr;
    }
    const engine::Button* button = popup->VideoPromoButton.get();
    return button != nullptr && button->sceneObject().activeInHierarchy() ? popup : nullptr;
}

// Clears the trigger flags of a ring's direct children and switches those triggers on again.
void rearmTriggers(SceneObject& ring) {
    for (engine::Transform* childTransform : ring.transform().children()) {
        SceneObject& child = childTransform->sceneObject();
        if (child.tag() == "BottomCollider") {
            if (auto* bottom = child.getComponent<BottonCollider>()) {
                bottom->triggered = false;
            }
            child.setActive(true);
        } else if (child.tag() == "InsideCollider") {
            if (auto* inside = child.getComponent<InsideCollider>()) {
                inside->triggeredInside = false;
            }
            child.setActive(true);
        }
    }
}

// Clears the trigger flags of the ring and its descendants that are active in the scene.
void clearActiveTriggerFlags(SceneObject& object) {
    if (!object.activeInHierarchy()) {
        return;
    }
    if (object.tag() == "BottomCollider") {
        if (auto* bottom = object.getComponent<BottonCollider>()) {
            bottom->triggered = false;
        }
    } else if (object.tag() == "InsideCollider") {
        if (auto* inside = object.getComponent<InsideCollider>()) {
            inside->triggeredInside = false;
        }
    }
    for (engine::Transform* child : object.transform().children()) {
        clearActiveTriggerFlags(child->sceneObject());
    }
}

bool readsAs(const std::string& text, int value) {
    int parsed = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), parsed);
    return error == std::errc() && end == text.data() + text.size() && parsed == value;
}

}  // namespace

Vec3 GameManager::quadrantOffset(int quadrant) {
    switch (quadrant) {
        case 1:
            return {1.5f, 0.0f, 0.0f};
        case 2:
            return {-1.5f, 0.0f, 0.0f};
        case 3:
            return {-1.5f, 0.0f, -1.5f};
        case 4:
            return {1.5f, 0.0f, 1.5f};
        case 5:
            return {-1.5f, 0.0f, 1.5f};
        case 6:
            return {1.5f, 0.0f, -1.5f};
        default:
            return {};
    }
}

// ---- Life cycle ------------------------------------------------------------------------------

void GameManager::onCreate() {
    const std::size_t textures = textureArray.size();
    if (textures > 5) {
        setTexture(staticRing1.get(), textureArray[3]);
        setTexture(staticRing2.get(), textureArray[4]);
        setTexture(staticRing3.get(), textureArray[5]);
    }
}

void GameManager::onStart() {
    if (!gameManagerInstance || gameManagerInstance->isDestroyed()) {
        gameManagerInstance = this;
    }
    objectPool = getComponent<ObjectPoolScript>();
    for (const auto* plane : {&planeTemplate, &planeTemplate2}) {
        if (SceneObject* object = plane->get()) {
            if (auto* body = object->getComponent<engine::RigidBody>()) {
                body->setVelocity(Vec3::zero());
            }
        }
    }
    pooledObjects.clear();
    pooledObjects.reserve(static_cast<std::size_t>(pooledAmount));
    for (int i = 0; i < pooledAmount; ++i) {
        SceneObject& ring = engine().instantiate(pooledObject);
        ring.setName("RingTemplate" + std::to_string(i));
        ring.setActive(false);
        pooledObjects.emplace_back(ring);
    }
    setActive(gameOverPanel, false);
    showBestDuringPlay(service<PreferenceStore>().getInt("BestScoreBuilding"));
    GameStart();
}

void GameManager::showBestDuringPlay(int best) {
    if (engine::Text* label = bestDuringPlayText.get()) {
        label->setText("High Score : " + std::to_string(best));
    }
}

void GameManager::GameStart() {
    if (SceneObject* countdown = gameStartsIn.get()) {
        if (auto* screen = countdown->getComponent<GameStartsInLoadingScreen>()) {
            screen->StartLoadingScreen();
        }
    }
    setActive(watchVideo, false);
    if (isGameOver) {
        engine().scenes().load(0);
        return;
    }
    startRoutine(_DoStart());
}

// ---- Play loop -------------------------------------------------------------------------------

engine::Routine GameManager::_DoStart() {
    SceneObject& first = engine().instantiate(RingTemplate);
    lastRing = first;
    first.transform().setPosition(kFirstRingPosition);
    quad = engine().random().range(1, 7);
    if (auto* motion = first.getComponent<MovePingPong>()) {
        motion->quardent = quad;
    }
    preQuad = quad;
    if (auto* motion = first.getComponent<MovePingPong>()) {
        motion->setEnabled(true);
    }
    spawn = true;

    for (;;) {
        if (SceneObject* countdown = gameStartsIn.get(); countdown && countdown->activeSelf()) {
            co_await engine::waitSeconds(3.0);
            setActive(GameOverPanel, false);
            setActive(gameStartsIn, false);
            Log::info("[game] countdown over: a tap drops the ring");
        }
        if (service<engine::Input>().pointerPressed() && !isGameOver) {
            dropRing();
        }
        co_await engine::nextFrame();
    }
}

void GameManager::dropRing() {
    spawn = false;
    SceneObject* ring = lastRing.get();
    if (ring == nullptr) {
        return;
    }
    if (auto* motion = ring->getComponent<MovePingPong>(); motion && motion->enabled()) {
        motion->setEnabled(false);
    }
    // A body the continue is removing in this frame does not count: the ring gets a new one.
    auto* body = engine::RigidBody::of(*ring);
    if (body == nullptr) {
        body = &ring->addComponent<engine::RigidBody>();
        // Rings fall from ever higher as the stack grows: keep fast ones from tunnelling.
        body->setCollisionDetection(engine::CollisionDetection::Continuous);
    }
    body->setMass(100.0f);
    body->setUseGravity(true);
}

void GameManager::update() {
    if (engine::Text* label = scoreText.get(); label && !readsAs(label->text(), score)) {
        label->setText(std::to_string(score));
    }

    PreferenceStore& preferences = service<PreferenceStore>();
    if (preferences.getInt("videoAdd") == 1) {
        preferences.setInt("videoAdd", 0);
        RewardedContinueGamePlay();
    }

    if (service<engine::Input>().backReleased()) {
        SceneObject* panel = rateUs.get();
        if (panel != nullptr && panel->activeInHierarchy()) {
            if (GameManager* controller = gameManagerInstance.get()) {
                controller->startRoutine(controller->RateUsPanelInActive());
            }
        } else {
            startRoutine(GameOverRoutiens(1));
        }
    }

    if (score % 9 == 0) {
        spawnedPlane = false;
    }
    PoolSpawn();
}

void GameManager::PlaySound(const engine::AudioClipPtr& clip) {
    const int volume = service<PreferenceStore>().getInt("VolumeQuenzo");
    if (volume != 1 && volume != 0) {
        return;
    }
    if (engine::AudioSource* source = GameAudioSource.get()) {
        source->playOneShot(clip);
    }
}

// ---- Results and leaving ---------------------------------------------------------------------

void GameManager::GameOver() {
    if (StreamVideo* popup = activePromotionPopup()) {
        popup->HideCrossPromotionVideoPopupUI(true);
    }
    if (!isGameOver) {
        isGameOver = true;
        GameCompleted();
    }
}

void GameManager::noteLoss(std::string_view cause, const SceneObject& ring) {
    if (isGameOver) {
        return;
    }
    loss.cause = cause;
    loss.ring = ring.name();
    loss.ringInPlay = lastRing.get() == &ring;
    Log::info("[game] lost ({}) by {}{}", loss.cause, loss.ring,
              loss.ringInPlay ? "" : ", not the ring in play");
}

void GameManager::GameCompleted() {
    PreferenceStore& preferences = service<PreferenceStore>();
    const bool beaten = preferences.getInt("BestScoreBuilding") < score;
    if (beaten) {
        preferences.setInt("BestScoreBuilding", score);
    }
    setActive(newBestLabel, beaten);
    showBestDuringPlay(preferences.getInt("BestScoreBuilding"));
    if (engine::Text* best = BestScoreText.get()) {
        best->setText("High Score : " + std::to_string(preferences.getInt("BestScoreBuilding")));
    }
    if (SceneObject* offer = watchVideo.get(); offer && offer->activeSelf()) {
        offer->setActive(false);
    }
    if (engine::Text* current = CurrentScoreText.get()) {
        current->setText("Score : " + std::to_string(score));
    }
    setActive(BlackTransferentPanel, true);
    setActive(GameOverPanel, true);
    setActive(GameOverScrollview, true);
    Log::info("Called Gameover....!!!");
    // The interstitial controller exists only once the launch flow has ended.
    PlayAds::Interstitial* interstitials = ads.interstitial ? ads.interstitial() : nullptr;
    if (SceneObject* panel = GameOverPanel.get();
        panel != nullptr && panel->activeInHierarchy() && interstitials != nullptr) {
        interstitials->ShowInterstitialAd();
    }
}

void GameManager::CloseGameOver(int status) {
    startRoutine(GameOverRoutiens(status));
}

engine::Routine GameManager::GameOverRoutiens(int n) {
    co_await engine::waitSeconds(0.1);
    setActive(BlackTransferentPanel, false);
    if (n == 2) {
        engine().scenes().load("Game");
    } else if (n == 1) {
        engine().scenes().load("FirstScene");
        service<PreferenceStore>().setInt("QuenzoCameFromPlayScene", 1);
    }
}

void GameManager::ShowRateUs() {
    setActive(gameOverPanel, false);
    setActive(rateUs, true);
}

void GameManager::CloseRateUsPanel() {
    startRoutine(RateUsPanelInActive());
}

engine::Routine GameManager::RateUsPanelInActive() {
    co_await engine::waitSeconds(0.5);
    setActive(rateUs, false);
    setActive(gameOverPanel, true);
    setActive(BlackTransferentPanel, false);
    setActive(GameOverScrollview, true);
}

// ---- Ring placement --------------------------------------------------------------------------

void GameManager::spawnNewRing() {
    if (spawn || isGameOver) {
        return;
    }
    spawn = true;
    count += 1;
    score += 1;
    insideColision = false;
    c = 0;
    if (s < 0 || s >= static_cast<int>(pooledObjects.size())) {
        Log::error("[game] no pool ring at index {}", s);
        return;
    }
    lastRing = pooledObjects[static_cast<std::size_t>(s)];
    s += 1;
    scaleRing = std::max(scaleRingFloor, scaleRing - 0.0001f);
    if (SceneObject* marker = gameOverObject.get()) {
        AssignRingPosAndQuad(marker->transform().position());
    }
    if (SceneObject* ring = lastRing.get()) {
        Log::info("New Ring:{}", ring->name());
    }
}

void GameManager::AssignRingPosAndQuad(Vec3 ringPos) {
    SceneObject* ring = lastRing.get();
    if (ring == nullptr) {
        return;
    }
    ring->transform().setLocalRotation(engine::Quat::identity());
    ring->setActive(true);
    if (!textureArray.empty()) {
        setTexture(ring, textureArray[static_cast<std::size_t>(count) % textureArray.size()]);
    }
    auto* motion = ring->getComponent<MovePingPong>();
    if (motion != nullptr) {
        motion->speed += 0.02f;
        motion->setEnabled(true);
    }
    ring->transform().setLocalScale({scaleRing, scaleRing, scaleRing});
    smallScaleRing = std::min(smallScaleRingCeiling, smallScaleRing + 0.005f);
    rearmTriggers(*ring);
    insideColision = false;

    quad = engine().random().range(1, 7);
    for (int redraw = 0; quad == preQuad && redraw < kQuadrantRedraws; ++redraw) {
        quad = engine().random().range(1, 7);
    }
    if (motion != nullptr) {
        motion->quardent = quad;
    }
    preQuad = quad;
    if (score > aiEnableCount && motion != nullptr) {
        motion->EnableAI();
    }
    const Vec3 offset = quadrantOffset(quad);
    ring->transform().setPosition({offset.x, ringPos.y + smallScaleRing, offset.z});
}

void GameManager::SclaeStick() {
    if (count == grownForCount_) {
        return;
    }
    grownForCount_ = count;
    SceneObject* landed = lastRing.get();
    if (landed == nullptr) {
        return;
    }
    followStack(*landed);
    stillRingUnderLiveStack();
}

// A landing wakes every ring it touches, and they wake the rings under them: the whole stack
// would be solved for every landing. Rings this far under the top have settled; held still,
// they keep their bodies and stay where they are, and a landing moves only the few above.
void GameManager::stillRingUnderLiveStack() {
    constexpr int kLiveStackRings = 2;
    const int pool = static_cast<int>(pooledObjects.size());
    if (pool <= kLiveStackRings) {
        return;
    }
    // The ring in play is pool entry s - 1; the entries before it landed in turn.
    const int index = ((s - 1 - kLiveStackRings) % pool + pool) % pool;
    SceneObject* ring = pooledObjects[static_cast<std::size_t>(index)].get();
    if (ring == nullptr || ring == lastRing.get() || !ring->activeInHierarchy()) {
        return;
    }
    if (auto* body = engine::RigidBody::of(*ring); body != nullptr && !body->isKinematic()) {
        body->setKinematic(true);
    }
}

// The first landing sets the stick and the camera as the tuning says, and fixes their heights
// over the stack. From then on the stack's top rises by each landed ring's own thickness (rings
// shrink as the game goes on), and a fifth of the way to where the ring was seen to land: a stack
// that settles lower than its rings add up (a ring resting askew) would otherwise leave the stick
// growing away from it, and every fall longer. The stick's top and the camera keep their heights
// over it, and camera rises add up however fast the landings come.
void GameManager::followStack(SceneObject& landed) {
    constexpr float kSeenShare = 0.2f;
    SceneObject* stick = lastStick.get();
    SceneObject* marker = gameOverObject.get();
    auto* camera = engine().findComponent<engine::Camera>();
    const float landedY = landed.transform().position().y;
    if (count == 0 || stick == nullptr || marker == nullptr) {
        if (stick != nullptr) {
            stick->transform().setLocalScale({2.0f, 0.5f, 2.0f});
        }
        stackTopY_ = landedY;
        stickOverStack_ = marker != nullptr ? marker->transform().position().y - landedY : 0.0f;
        if (camera != nullptr) {
            cameraOverStack_ = camera->transform().position().y + cameraScale - landedY;
        }
    } else {
        // The marker stands at the stick's top: its local height is the stick's, unscaled.
        const float stickHeight = marker->transform().localPosition().y;
        const float thickness = scaleStick * stickHeight * landed.transform().localScale().y;
        const float expected = stackTopY_ + thickness;
        stackTopY_ = expected + kSeenShare * (landedY - expected);
        const float baseY = stick->transform().position().y;
        const float scaleY = (stackTopY_ + stickOverStack_ - baseY) / stickHeight;
        stick->transform().setLocalScale({2.0f, scaleY, 2.0f});
    }
    if (camera != nullptr) {
        engine().tweens().cancel(cameraRise_);
        cameraRise_ = engine().tweens().moveY(camera->sceneObject(), stackTopY_ + cameraOverStack_,
                                              1.0f, engine::Easing::SineInOut);
    }
}

void GameManager::PoolSpawn() {
    if (score == 0) {
        return;
    }
    if (score % 20 == 0 && !spawnedPlane) {
        relocationA();
    } else if (score > 10 && score % 10 == 0 && !spawnedPlane) {
        relocationB();
    }
}

void GameManager::relocationA() {
    s = 0;
    spawnedPlane = true;
    RingAt10Pos = engine().find("RingTemplate10");
    setActive(planeTemplate, true);
    SceneObject* marker = RingAt10Pos.get();
    if (marker == nullptr) {
        return;
    }
    removeBody(*marker);
    moveFloorTo(planeTemplate, marker->transform().position().y);
    // Entry 10 stays where it is as the stack's base, as entry 0 does at relocation B: gone, it
    // would drop the rings above it by half a ring onto the plane at its centre.
    for (int i = 0; i < 10; ++i) {
        recycle(i);
    }
}

void GameManager::relocationB() {
    s = 10;
    RingAt20Pos = engine().find("RingTemplate0");
    setActive(planeTemplate2, true);
    SceneObject* marker = RingAt20Pos.get();
    if (marker == nullptr) {
        return;
    }
    removeBody(*marker);
    moveFloorTo(planeTemplate2, marker->transform().position().y);
    for (int i = 11; i <= 19; ++i) {
        recycle(i);
    }
}

void GameManager::moveFloorTo(const engine::Ref<SceneObject>& plane, float height) {
    SceneObject* floorPlane = plane.get();
    if (floorPlane == nullptr) {
        return;
    }
    floorPlane->transform().setPosition({0.0f, height, 0.0f});
    if (SceneObject* floor = collisionPlane.get()) {
        const Vec3 at = floor->transform().position();
        floor->transform().setPosition({at.x, height - 0.5f, at.z});
    }
}

void GameManager::recycle(int index) {
    if (index >= static_cast<int>(pooledObjects.size())) {
        return;
    }
    go = pooledObjects[static_cast<std::size_t>(index)];
    SceneObject* ring = go.get();
    if (ring == nullptr) {
        return;
    }
    removeBody(*ring);
    clearActiveTriggerFlags(*ring);
    if (auto* motion = ring->getComponent<MovePingPong>()) {
        motion->setEnabled(true);
    }
    ring->setActive(false);
}

// ---- Continue --------------------------------------------------------------------------------

void GameManager::ShowContinuePanel() {
    if (StreamVideo* popup = StreamVideo::instance.get()) {
        popup->PlayCrossPromotionVideo();
    } else {
        setActive(watchVideo, true);
    }
}

// The continue itself comes later: the rewarded-video controller writes "videoAdd" once the video
// closed with its reward, and update() turns that into RewardedContinueGamePlay.
void GameManager::ClickOnWatchVideo() {
    if (PlayAds::RewardedVideo* videos = ads.rewardedVideo ? ads.rewardedVideo() : nullptr) {
        Log::info("###1. clicked on OnWatchVideo started");
        videos->ShowRewardedVideo();
        Log::info("###Last. clicked on OnWatchVideo Done");
    }
}

void GameManager::RewardedContinueGamePlay() {
    if (StreamVideo* popup = activePromotionPopup()) {
        popup->HideCrossPromotionVideoPopupUI(false);
    }
    Log::info("1. continue started");
    setActive(gameOverPanel, false);
    Log::info("2. continue: results panel hidden");
    isGameOver = false;
    // The continued game has not been lost (yet).
    loss = {};
    c = 0;
    Log::info("3. continue: game on again");
    SceneObject* ring = lastRing.get();
    if (ring != nullptr) {
        rearmTriggers(*ring);
    }
    Log::info("4. continue: ring triggers re-armed");
    insideColision = false;
    Log::info("5. continue: inside flag cleared");
    if (ring != nullptr) {
        Log::info("reward ring replaced: {}", ring->name());
        removeBody(*ring);
    }
    Log::info("7. continue: ring body removed");
    if (SceneObject* marker = gameOverObject.get()) {
        AssignRingPosAndQuad(marker->transform().position());
    }
    Log::info("8. continue: ring placed again");
}

}  // namespace quenzo

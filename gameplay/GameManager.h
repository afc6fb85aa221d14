// GameManager: runs one game in the play scene "Game".
//
// Creates the first ring and the ring pool, turns a tap into a drop, keeps the score and the best
// score, shows the results when the game is lost, leaves to the menu or replays on request, and
// owns the scene objects the contact triggers, the ring motion and the continue work on. Its
// operations come in three groups: life cycle, play loop, results and leaving; ring placement
// (spawnNewRing, AssignRingPosAndQuad, SclaeStick, PoolSpawn); and the continue
// (ShowContinuePanel, ClickOnWatchVideo, RewardedContinueGamePlay).
//
// One per play scene; the contact triggers and the continue reach it through
// gameManagerInstance, which only ever names a live controller. Main thread only.
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/core/Tween.h"
#include "engine/shared/Texture.h"
#include "gameplay/PlayAds.h"

#include <string>
#include <string_view>
#include <vector>

namespace quenzo {

namespace engine {
class AudioSource;
class SceneObject;
class Text;
}  // namespace engine

class ObjectPoolScript;

class GameManager : public engine::Component {
public:
    // The live controller; taken on start when empty or naming a destroyed one.
    static engine::Ref<GameManager> gameManagerInstance;
    // Landing latch: while 0, the next accepted landing plays the success sound and grows the
    // stick; spawnNewRing and the continue set it back to 0.
    static int c;

    // ---- Scene objects (set by the scene) --------------------------------------------------
    engine::Template RingTemplate;  // the first ring of a game
    engine::Ref<engine::SceneObject> lastStick;
    engine::Ref<engine::SceneObject> gameOverObject;  // height marker, child of the stick
    std::vector<engine::TexturePtr> textureArray;     // at least 6 entries
    engine::Ref<engine::SceneObject> staticRing1;
    engine::Ref<engine::SceneObject> staticRing2;
    engine::Ref<engine::SceneObject> staticRing3;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Text> BestScoreText;
    engine::Ref<engine::Text> CurrentScoreText;
    engine::Ref<engine::SceneObject> GameOverPanel;
    engine::Ref<engine::SceneObject> BlackTransferentPanel;
    engine::Ref<engine::SceneObject> GameOverScrollview;
    engine::Ref<engine::SceneObject> gameOverPanel;
    engine::Ref<engine::SceneObject> rateUs;
    engine::Ref<engine::SceneObject> gameStartsIn;
    engine::Ref<engine::SceneObject> watchVideo;
    engine::Ref<engine::AudioSource> GameAudioSource;
    engine::Ref<engine::SceneObject> planeTemplate;
    engine::Ref<engine::SceneObject> planeTemplate2;
    engine::Ref<engine::SceneObject> collisionPlane;
    engine::Template pooledObject;  // what the ring pool is filled with
    // Optional looks: shown on the results when the game beat the best, and the best score
    // shown small during play, worded as on the results.
    engine::Ref<engine::SceneObject> newBestLabel;
    engine::Ref<engine::Text> bestDuringPlayText;
    // The interstitial of the game over and the continue's rewarded video.
    PlayAds ads;

    // ---- Tuning ----------------------------------------------------------------------------
    // Uniform scale of each placed ring; lowered by 0.0001 per spawned ring down to
    // scaleRingFloor.
    float scaleRing = 1.0f;
    // The smallest ring scale. Left to shrink, rings would stop passing around the stick near
    // 6 500 points and vanish at 10 000; at 0.7 (reached at 3 000 points) the play scene's ring
    // hole still leaves the stick a clearance as wide as the stick's own radius.
    float scaleRingFloor = 0.7f;
    // Rings spawned in this game; picks the ring texture and the stick height.
    int count = 0;
    int pooledAmount = 20;
    // How far the camera rises at the first landing; from then on it keeps its height over the
    // stack (SclaeStick).
    float cameraScale = 0.35f;
    // Stick growth (local y scale) per landed ring of full size; a smaller ring grows it by its
    // own share, so the stick's top keeps its height over the stack (SclaeStick).
    float scaleStick = 0.0f;
    // Once the score exceeds it, each newly placed ring wanders.
    int aiEnableCount = 0;
    // Height of a new ring above the marker; raised by 0.005 per placement up to
    // smallScaleRingCeiling. Left to rise, the drop would grow by a unit every 200 points and a
    // ring's fall with it.
    float smallScaleRing = 0.38f;
    float smallScaleRingCeiling = 0.5f;

    // ---- Game state ------------------------------------------------------------------------
    engine::Ref<engine::SceneObject> lastRing;  // the ring in play
    bool spawn = false;                         // the ring in play has not been dropped
    int score = 0;
    bool isGameOver = false;
    bool insideColision = false;  // the ring in play has passed around the stick
    std::vector<engine::Ref<engine::SceneObject>> pooledObjects;
    int s = 0;  // next pool entry to hand out
    int quad = 0;
    int preQuad = 0;
    bool spawnedPlane = false;
    engine::Ref<engine::SceneObject> RingAt10Pos;
    engine::Ref<engine::SceneObject> RingAt20Pos;
    engine::Ref<engine::SceneObject> go;
    engine::Ref<ObjectPoolScript> objectPool;  // the general pool beside the controller

    // What ended the game last, for the run's record: the rule that ended it ("top" of the
    // stick, "floor", or "rest" for a ring at rest off the stick) and the ring it saw.
    struct Loss {
        std::string cause;
        std::string ring;
        bool ringInPlay = false;
    };
    Loss loss;

    // ---- Play ------------------------------------------------------------------------------
    void PlaySound(const engine::AudioClipPtr& clip);
    // Starts the countdown and the play loop, or goes back to the menu when the game is over.
    void GameStart();
    // Ends the game once and shows the results.
    void GameOver();
    // The contact rules call this just before GameOver() while the game is on: notes and logs
    // which rule and which ring ended it.
    void noteLoss(std::string_view cause, const engine::SceneObject& ring);
    // Results-panel buttons: 2 replays, 1 goes to the menu.
    void CloseGameOver(int status);
    void ShowRateUs();
    void CloseRateUsPanel();

    // ---- Ring placement --------------------------------------------------------------------
    // The next ring after an accepted landing: scores the point and places the next pool ring.
    void spawnNewRing();
    // Places lastRing above the stick at a new quadrant and sets it moving.
    void AssignRingPosAndQuad(engine::Vec3 ringPos);
    // Grows the stick and lifts the camera.
    void SclaeStick();
    // Every 10 points from 20 on, moves a floor plane up and recycles the rings below it.
    void PoolSpawn();

    // ---- Continue --------------------------------------------------------------------------
    void ShowContinuePanel();
    void ClickOnWatchVideo();
    // Plays on after a lost game with the same score, re-placing the lost ring.
    void RewardedContinueGamePlay();

    // Where a quadrant (1 to 6) puts a ring, horizontally.
    static engine::Vec3 quadrantOffset(int quadrant);

protected:
    void onCreate() override;
    void onStart() override;
    void update() override;

private:
    void GameCompleted();
    void showBestDuringPlay(int best);
    engine::Routine _DoStart();
    engine::Routine GameOverRoutiens(int n);
    engine::Routine RateUsPanelInActive();

    void dropRing();
    void relocationA();
    void relocationB();
    // A floor plane to `height`, and the floor trigger 0.5 below it.
    void moveFloorTo(const engine::Ref<engine::SceneObject>& plane, float height);
    void recycle(int index);
    void followStack(engine::SceneObject& landed);
    // Holds the ring that landed `kLiveStackRings` landings before the one that just landed still
    // (kinematic): only the top of the stack moves when a ring lands on it.
    void stillRingUnderLiveStack();

    // The stack as the stick and the camera follow it: the height of the ring that landed last,
    // the stick's top and the camera's end height over it (from the first landing), and the
    // count it was last grown for (a landing whose next ring is refused grows nothing twice).
    float stackTopY_ = 0.0f;
    float stickOverStack_ = 0.0f;
    float cameraOverStack_ = 0.0f;
    int grownForCount_ = -1;
    engine::TweenHandle cameraRise_;
};

}  // namespace quenzo

#include "scenes/Scenes.h"

#include "ads/LaunchAds.h"
#include "ads/RewardVideoAds.h"
#include "ads/VideoAds.h"
#include "engine/core/SceneManager.h"
#include "engine/runtime/Engine.h"
#include "notifications/TestNotifications.h"
#include "platform/Settings.h"
#include "remoteconfig/FirebaseController.h"
#include "scenes/BackgroundMusic.h"
#include "scenes/GameScene.h"
#include "scenes/GameSounds.h"
#include "scenes/MenuScene.h"

namespace quenzo {

namespace {

// The remote-configuration controller starts with the menu and stays for the whole run; a
// second copy (the menu loaded again) removes itself.
FirebaseController& addFirebaseController(engine::World& engine) {
    return engine.createObject("FirebaseController").addComponent<FirebaseController>();
}

// The rewarded videos of the continue come with the first game and stay for the whole run (they
// ask for no video before the player has accepted the privacy terms); the copies a later game
// builds remove themselves. No control calls VideoAds.ShowRewardVideo: the continue offer's
// watch-video controls all go through RewardVideoAds.
void addRewardedVideos(engine::World& engine) {
    const Settings& settings = engine.services().get<Settings>();
    auto& videos = engine.createObject("RewardVideoAds").addComponent<RewardVideoAds>();
    videos.AndroidRewardVideoAdUnitId = settings.adUnits[AdFormat::Rewarded];
    videos.adShowType = settings.adShowType == Settings::AdShowType::Testing
                            ? RewardVideoAds::AdShowType::Testing
                            : RewardVideoAds::AdShowType::Release;
    engine.createObject("VideoAds").addComponent<VideoAds>();
}

// Each scene has its own, so leaving the game from either scene schedules the invitation back.
void addNotifications(engine::World& engine) {
    engine.createObject("Notifications").addComponent<TestNotifications>();
}

}  // namespace

void registerScenes(engine::SceneManager& scenes) {
    // Synthesised while the app sets up and opens the window, ready for the first scene.
    GameSounds::prepare();
    scenes.registerScene("FirstScene", [](engine::World& engine) {
        FirebaseController& firebase = addFirebaseController(engine);
        buildMenuScene(engine, firebase);
        addNotifications(engine);
    });
    scenes.registerScene("Game", [](engine::World& engine) {
        // A run that starts here still gets the ad objects the menu makes for the whole run
        // (the consent card and the startup gate are the menu's own).
        if (!LaunchAds::instance) {
            buildAdControllers(engine);
        }
        buildGameScene(engine);
        addRewardedVideos(engine);
        addBackgroundMusic(engine);
        addNotifications(engine);
    });
}

}  // namespace quenzo

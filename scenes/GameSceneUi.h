// GameSceneUi: the screens of the play scene, laid out on the 1080 x 1920 canvas.
//
// Builds the animated background (a backdrop canvas the 3D scene stands in front of) and the
// play view's canvas: the score at the top, the countdown screen, the results panel with its
// dimming backdrop and buttons, the watch-video offer, the rate-us panel, and over them all the
// promotion pop-up of the continue offer. It wires nothing to the game: buildGameScene hands the
// labels and panels to the GameManager and the pop-up's StreamVideo, and binds the buttons. The
// results panel keeps the canvas's centre free of buttons, so a hurried tap right after a lost game
// does not leave it by accident. Called once per scene build, main thread.
#pragma once

namespace quenzo {

namespace engine {
class Button;
class Image;
class RawImage;
class World;
class SceneObject;
class Text;
}  // namespace engine

class LoadingCircle;

// The continue offer's pop-up: a promotion video beside the watch-video and decline buttons.
struct PromotionPopupUi {
    // The video's rectangle in canvas pixels; the player fits its frames into it.
    // Promotion videos are made for phones: portrait, 9:16.
    static constexpr int kVideoWidth = 360;
    static constexpr int kVideoHeight = 640;

    engine::SceneObject* root = nullptr;  // the pop-up's own object, always active
    engine::Image* watchVideoPanelImage = nullptr;
    engine::Image* watchVideoPopupImage = nullptr;
    engine::Image* maskImage = nullptr;
    engine::RawImage* rawImage = nullptr;
    engine::Image* loadingIndicatorImage = nullptr;
    LoadingCircle* loadingSpinner = nullptr;  // on the indicator, off until a video prepares
    engine::Text* gameTitle = nullptr;
    engine::Button* videoPromoButton = nullptr;
    engine::Button* watchNow = nullptr;
    engine::Button* noThanks = nullptr;
    engine::SceneObject* iOSToastMsg = nullptr;
};

struct GameSceneUi {
    engine::Text* scoreText = nullptr;
    engine::Text* bestScoreText = nullptr;
    engine::Text* currentScoreText = nullptr;
    engine::Text* bestDuringPlayText = nullptr;
    engine::SceneObject* newBestText = nullptr;

    engine::SceneObject* gameOverPanel = nullptr;
    engine::SceneObject* blackTransferentPanel = nullptr;
    engine::SceneObject* gameOverScrollview = nullptr;
    engine::SceneObject* rateUs = nullptr;
    engine::SceneObject* gameStartsIn = nullptr;
    engine::SceneObject* watchVideo = nullptr;

    engine::Button* replayButton = nullptr;
    engine::Button* menuButton = nullptr;
    engine::Button* rateUsButton = nullptr;
    engine::Button* continueButton = nullptr;
    engine::Button* closeRateUsButton = nullptr;
    engine::Button* watchVideoButton = nullptr;

    PromotionPopupUi popup;
};

// Every panel but the countdown starts hidden; the pop-up's displays start off and its parts
// inactive.
GameSceneUi buildGameSceneUi(engine::World& engine);

}  // namespace quenzo

// GameSceneUi: the screens of the play scene, laid out on the 1080 x 1920 canvas.
//
// Builds the animated background (a backdrop canvas the 3D scene stands in front of) and the
// play view's canvas: the score at the top, the countdown screen, the results panel with its
// dimming backdrop and buttons, the watch-video offer and the rate-us panel. It wires nothing to
// the game: buildGameScene hands the labels and panels to the GameManager and binds the
// buttons. The results panel keeps the canvas's centre free of buttons, so a hurried tap right
// after a lost game does not leave it by accident. Called once per scene build, main thread.
#pragma once

namespace quenzo {

namespace engine {
class Button;
class World;
class SceneObject;
class Text;
}  // namespace engine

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
};

// Every panel but the countdown starts hidden.
GameSceneUi buildGameSceneUi(engine::World& engine);

}  // namespace quenzo

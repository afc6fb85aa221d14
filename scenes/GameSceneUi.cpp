#include "scenes/GameSceneUi.h"

#include "engine/render/ProceduralTextures.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/PanelEntrance.h"
#include "frontend/ScorePop.h"
#include "frontend/SendMail.h"
#include "frontend/UIGradient.h"
#include "frontend/UITextGradient.h"
#include "gameplay/CanvasImageAnimate.h"
#include "gameplay/GameStartsInLoadingScreen.h"
#include "platform/Settings.h"
#include "scenes/BackdropTextures.h"

#include <string>

namespace quenzo {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;

namespace {

// ---- Look ------------------------------------------------------------------------------------

// A few colours used everywhere, so the screens read as one game.
constexpr Color kInk{0.16f, 0.17f, 0.27f, 1.0f};
constexpr Color kSoftInk{0.40f, 0.43f, 0.56f, 1.0f};
constexpr Color kCoral{1.0f, 0.36f, 0.40f, 1.0f};
constexpr Color kCoralLight{1.0f, 0.55f, 0.45f, 1.0f};
constexpr Color kTeal{0.10f, 0.70f, 0.62f, 1.0f};
constexpr Color kTealLight{0.30f, 0.85f, 0.70f, 1.0f};
constexpr Color kSun{1.0f, 0.72f, 0.16f, 1.0f};
constexpr Color kSlate{0.38f, 0.44f, 0.60f, 1.0f};
constexpr Color kCard{1.0f, 1.0f, 1.0f, 0.97f};
constexpr Color kShade{0.0f, 0.0f, 0.0f, 0.55f};

// The background drifts between these tints (they multiply its gradient picture).
const std::vector<Color> kBackgroundTints = {
    {1.0f, 1.0f, 1.0f, 1.0f},   {1.0f, 0.86f, 0.90f, 1.0f}, {0.84f, 0.92f, 1.0f, 1.0f},
    {0.88f, 1.0f, 0.92f, 1.0f}, {0.95f, 0.88f, 1.0f, 1.0f},
};

// Rounded textures are painted at a quarter of the canvas size they cover: crisp enough once
// scaled to a phone, and small.
constexpr float kTextureScale = 0.25f;

engine::TexturePtr roundedFor(Vec2 size, float radius) {
    return engine::ProceduralTextures::roundedRect(static_cast<int>(size.x * kTextureScale),
                                                   static_cast<int>(size.y * kTextureScale),
                                                   radius * kTextureScale);
}

// ---- Building blocks -------------------------------------------------------------------------

SceneObject& uiObject(World& engine, std::string name, SceneObject& parent) {
    SceneObject& object = engine.createObject(std::move(name), &parent);
    object.addComponent<engine::RectTransform>();
    return object;
}

SceneObject& fullScreen(World& engine, std::string name, SceneObject& parent) {
    SceneObject& object = uiObject(engine, std::move(name), parent);
    object.getComponent<engine::RectTransform>()->stretchToParent();
    return object;
}

// Centred horizontally, `fromTop` canvas pixels from the parent's top edge to its own centre.
void placeFromTop(SceneObject& object, float fromTop, Vec2 size, float x = 0.0f) {
    object.getComponent<engine::RectTransform>()->place({0.5f, 1.0f}, {x, -fromTop}, size);
}

engine::Image& addImage(SceneObject& object, Color color, engine::TexturePtr texture = nullptr) {
    auto& image = object.addComponent<engine::Image>();
    image.color = color;
    image.setTexture(std::move(texture));
    return image;
}

// The canvas keeps 9:16 and a window of another shape shows the scene beside or above it; what
// must cover the whole window reaches this far past the canvas on every side.
constexpr Vec2 kPastTheCanvas{6000.0f, 6000.0f};

// Fills the parent and reaches past the canvas's edges, so it covers any window.
SceneObject& wholeWindow(World& engine, std::string name, SceneObject& parent) {
    SceneObject& object = fullScreen(engine, std::move(name), parent);
    object.getComponent<engine::RectTransform>()->sizeDelta = kPastTheCanvas;
    return object;
}

// A translucent black over the whole window that dims what is under it and takes the taps meant
// for it.
SceneObject& addShade(World& engine, std::string name, SceneObject& parent) {
    SceneObject& shade = wholeWindow(engine, std::move(name), parent);
    addImage(shade, kShade);
    return shade;
}

// A white rounded card centred `fromTop` below the canvas's top edge.
SceneObject& addCard(World& engine, std::string name, SceneObject& parent, float fromTop,
                     Vec2 size) {
    SceneObject& card = uiObject(engine, std::move(name), parent);
    placeFromTop(card, fromTop, size);
    addImage(card, kCard, roundedFor(size, 56.0f));
    return card;
}

engine::Text& addLabel(World& engine, SceneObject& parent, std::string name, std::string text,
                       float fontSize, Color color, float fromTop, Vec2 size) {
    SceneObject& object = uiObject(engine, std::move(name), parent);
    placeFromTop(object, fromTop, size);
    auto& label = object.addComponent<engine::Text>();
    label.setText(std::move(text));
    label.setFontSize(fontSize);
    label.color = color;
    label.raycastTarget = false;
    return label;
}

// A pill with a white caption and a soft top-to-bottom sheen, pressed darker while held.
engine::Button& addButton(World& engine, SceneObject& parent, std::string name, std::string caption,
                          Color face, Color sheen, float fromTop, Vec2 size, float x = 0.0f) {
    SceneObject& object = uiObject(engine, std::move(name), parent);
    placeFromTop(object, fromTop, size, x);
    engine::Image& image = addImage(object, Color::white(), roundedFor(size, size.y * 0.5f));
    auto& gradient = object.addComponent<UIGradient>();
    gradient.m_color1 = sheen;
    gradient.m_color2 = face;
    auto& button = object.addComponent<engine::Button>();
    button.targetGraphic = image;

    SceneObject& label = fullScreen(engine, "Label", object);
    auto& text = label.addComponent<engine::Text>();
    text.setText(std::move(caption));
    text.setFontSize(size.y * 0.42f);
    text.raycastTarget = false;
    return button;
}

// ---- Screens ---------------------------------------------------------------------------------

void buildBackground(World& engine) {
    SceneObject& root = engine.createObject("BackgroundCanvas");
    root.addComponent<engine::RectTransform>();
    root.addComponent<engine::Canvas>().sortingOrder = -1;
    // Wide windows show more of the sky beside the canvas; its gradient runs top to bottom.
    SceneObject& picture = fullScreen(engine, "BgImage", root);
    picture.getComponent<engine::RectTransform>()->sizeDelta = {kPastTheCanvas.x, 0.0f};
    engine::Image& image = addImage(picture, Color::white(), BackdropTextures::backdrop(0));
    image.raycastTarget = false;

    auto& animate = root.addComponent<CanvasImageAnimate>();
    animate.BgImage = image;
    for (int i = 0; i < BackdropTextures::kCount; ++i) {
        animate.gradients.push_back(BackdropTextures::backdrop(i));
    }
    animate.colors = kBackgroundTints;
}

void buildScore(World& engine, SceneObject& canvas, GameSceneUi& ui) {
    engine::Text& score =
        addLabel(engine, canvas, "scoreText", "0", 230.0f, Color::white(), 250.0f, {900, 280});
    auto& gradient = score.sceneObject().addComponent<UITextGradient>();
    gradient.m_color1 = Color::white();
    gradient.m_color2 = {1.0f, 0.90f, 0.70f, 1.0f};
    score.sceneObject().addComponent<ScorePop>();
    ui.scoreText = &score;
    ui.bestDuringPlayText = &addLabel(engine, canvas, "bestDuringPlayText", "Best 0", 56.0f,
                                      {1.0f, 1.0f, 1.0f, 0.75f}, 420.0f, {600, 80});
}

SceneObject& buildCountdown(World& engine, SceneObject& canvas) {
    SceneObject& screen = fullScreen(engine, "gameStartsIn", canvas);
    SceneObject& loading = fullScreen(engine, "loadingStarts", screen);

    SceneObject& disc = uiObject(engine, "CountDownDisc", loading);
    placeFromTop(disc, 640.0f, {300, 300});
    addImage(disc, {0.10f, 0.10f, 0.22f, 0.45f}, roundedFor({300, 300}, 150.0f)).raycastTarget =
        false;

    addLabel(engine, loading, "GameStartsInText", "Game starts in", 64.0f, Color::white(), 450.0f,
             {900, 100});
    engine::Text& digits =
        addLabel(engine, loading, "countDown", "3", 190.0f, Color::white(), 640.0f, {300, 260});
    addLabel(engine, loading, "HowToPlayText", "Tap to drop the ring\naround the stick", 56.0f,
             Color::white(), 1660.0f, {900, 180});

    auto& countdown = screen.addComponent<GameStartsInLoadingScreen>();
    countdown.countDown = digits;
    countdown.loadingStarts = loading;
    return screen;
}

// The card's top sits 470 pixels down the canvas; its centre line (960) falls between the
// scores and the first button.
constexpr float kResultsCardTop = 470.0f;
constexpr Vec2 kResultsCardSize{900, 1160};

void buildResults(World& engine, SceneObject& canvas, GameSceneUi& ui) {
    SceneObject& results = fullScreen(engine, "GameOverPanel", canvas);
    // The backdrop belongs to the results, so hiding them (a continue, the rate-us panel) never
    // leaves the play view dimmed.
    ui.blackTransferentPanel = &addShade(engine, "BlackTransferentPanel", results);

    SceneObject& card = addCard(engine, "GameOverCard", results,
                                kResultsCardTop + kResultsCardSize.y * 0.5f, kResultsCardSize);
    addLabel(engine, card, "GameOverTitle", "GAME OVER", 96.0f, kInk, 120.0f, {800, 120});
    ui.currentScoreText =
        &addLabel(engine, card, "CurrentScoreText", "Score : 0", 88.0f, kCoral, 265.0f, {820, 110});
    ui.bestScoreText = &addLabel(engine, card, "BestScoreText", "High Score : 0", 60.0f, kSoftInk,
                                 375.0f, {820, 80});
    ui.newBestText =
        &addLabel(engine, card, "NewBestText", "New best!", 68.0f, kTeal, 475.0f, {820, 90})
             .sceneObject();
    ui.newBestText->setActive(false);

    ui.replayButton =
        &addButton(engine, card, "ReplayButton", "Replay", kCoral, kCoralLight, 650.0f, {700, 170});
    ui.continueButton = &addButton(engine, card, "ContinueButton", "Continue", kTeal, kTealLight,
                                   850.0f, {700, 150});
    ui.menuButton = &addButton(engine, card, "MenuButton", "Menu", kSlate, kSlate, 1030.0f,
                               {335, 130}, -182.5f);
    ui.rateUsButton = &addButton(engine, card, "RateUsButton", "Rate us", kSun, kSun, 1030.0f,
                                 {335, 130}, 182.5f);

    // Room under the card for whatever the results show beside them.
    SceneObject& scrollview = uiObject(engine, "GameOverScrollview", results);
    placeFromTop(scrollview, 1780.0f, {1000, 240});

    // The results ease in, so a loss on the top of the stick is seen before they cover it;
    // their buttons work from the first frame.
    results.addComponent<engine::CanvasGroup>();
    results.addComponent<PanelEntrance>().grown = card;

    ui.gameOverPanel = &results;
    ui.gameOverScrollview = &scrollview;
}

void buildRateUs(World& engine, SceneObject& canvas, GameSceneUi& ui) {
    SceneObject& rateUs = fullScreen(engine, "rateUs", canvas);
    addShade(engine, "RateUsShade", rateUs);
    SceneObject& card = addCard(engine, "RateUsCard", rateUs, 960.0f, {860, 900});
    addLabel(engine, card, "RateUsText", "Enjoying the game?\nRate us!", 72.0f, kInk, 200.0f,
             {800, 240});
    // The two responses need no game call: the panel's own SendMail serves them.
    auto& mail = rateUs.addComponent<SendMail>();
    mail.email = engine.services().get<Settings>().feedbackEmail;
    engine::Ref<SendMail> responses(mail);
    addButton(engine, card, "EmailUs", "Send feedback", kSlate, kSlate, 430.0f, {640, 140})
        .addClickAction([responses] {
            if (SendMail* live = responses.get()) {
                live->EmailUs();
            }
        });
    addButton(engine, card, "GiveStar", "Rate 5 stars", kSun, kSun, 600.0f, {640, 140})
        .addClickAction([responses] {
            if (SendMail* live = responses.get()) {
                live->GiveStar();
            }
        });
    ui.closeRateUsButton =
        &addButton(engine, card, "CloseRateUsButton", "Close", kSlate, kSlate, 770.0f, {520, 130});
    ui.rateUs = &rateUs;
}

void buildWatchVideo(World& engine, SceneObject& results, GameSceneUi& ui) {
    SceneObject& offer = fullScreen(engine, "watchVideo", results);
    addShade(engine, "WatchVideoShade", offer);
    SceneObject& card = addCard(engine, "WatchVideoCard", offer, 960.0f, {860, 700});
    addLabel(engine, card, "WatchVideoText", "Watch a video\nto continue", 72.0f, kInk, 190.0f,
             {800, 240});
    ui.watchVideoButton = &addButton(engine, card, "WatchVideoButton", "Watch video", kTeal,
                                     kTealLight, 430.0f, {600, 150});
    // Declining needs no game call: the offer goes and the results stay.
    engine::Button& decline =
        addButton(engine, card, "NoThanksButton", "No thanks", kSlate, kSlate, 600.0f, {420, 110});
    engine::Ref<SceneObject> panel(offer);
    decline.addClickAction([panel] {
        if (SceneObject* live = panel.get()) {
            live->setActive(false);
        }
    });
    ui.watchVideo = &offer;
}

}  // namespace

GameSceneUi buildGameSceneUi(World& engine) {
    buildBackground(engine);

    GameSceneUi ui;
    SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    buildScore(engine, canvas, ui);
    buildResults(engine, canvas, ui);
    buildRateUs(engine, canvas, ui);
    ui.gameStartsIn = &buildCountdown(engine, canvas);
    // The offer is shown over the results and belongs to them: the continue, which hides the
    // results, takes it off the play view too, where its buttons would turn taps into drops.
    buildWatchVideo(engine, *ui.gameOverPanel, ui);

    ui.gameOverPanel->setActive(false);
    ui.rateUs->setActive(false);
    ui.watchVideo->setActive(false);
    return ui;
}

}  // namespace quenzo

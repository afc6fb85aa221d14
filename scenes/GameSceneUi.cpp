#include "scenes/GameSceneUi.h"

#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/BackdropStandIn.h"
#include "frontend/LoadingCircle.h"
#include "frontend/PanelEntrance.h"
#include "frontend/ScorePop.h"
#include "frontend/SendMail.h"
#include "frontend/UITextGradient.h"
#include "gameplay/GameStartsInLoadingScreen.h"
#include "gameplay/TapHint.h"
#include "platform/Settings.h"
#include "scenes/CrossPromoGrid.h"
#include "scenes/SceneLook.h"

#include <string>

namespace quenzo {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;
using namespace look;

namespace {

// The canvas keeps 9:16 and a window of another shape shows the scene beside or above it; what
// must cover the whole window reaches this far past the canvas on every side.
constexpr Vec2 kPastTheCanvas{6000.0f, 6000.0f};

// A dimming shade that reaches past the canvas's edges, so it covers any window.
SceneObject& addWindowShade(World& engine, std::string name, SceneObject& parent) {
    SceneObject& shade = look::addShade(engine, std::move(name), parent);
    shade.getComponent<engine::RectTransform>()->sizeDelta = kPastTheCanvas;
    return shade;
}

// ---- Screens ---------------------------------------------------------------------------------

// The score and the best stand at the top; the countdown below them, over the sky; the hint
// at the bottom, under the stack.
constexpr float kScoreCentre = 250.0f;
constexpr float kBestCentre = 420.0f;
constexpr float kCountdownTitleCentre = 530.0f;
constexpr float kCountdownDigitsCentre = 700.0f;
constexpr float kHintCentre = 1660.0f;

void buildScore(World& engine, SceneObject& canvas, GameSceneUi& ui) {
    engine::Text& score = addLabel(engine, canvas, "scoreText", "0", 230.0f, Color::white(),
                                   kScoreCentre, {900, 280});
    auto& gradient = score.sceneObject().addComponent<UITextGradient>();
    gradient.m_color1 = Color::white();
    gradient.m_color2 = {1.0f, 0.90f, 0.70f, 1.0f};
    score.sceneObject().addComponent<ScorePop>();
    ui.scoreText = &score;
    ui.bestDuringPlayText = &addLabel(engine, canvas, "bestDuringPlayText", "High Score : 0", 56.0f,
                                      {1.0f, 1.0f, 1.0f, 0.75f}, kBestCentre, {700, 80});
}

SceneObject& buildCountdown(World& engine, SceneObject& canvas) {
    SceneObject& screen = fullScreen(engine, "gameStartsIn", canvas);
    SceneObject& loading = fullScreen(engine, "loadingStarts", screen);

    SceneObject& disc = uiObject(engine, "CountDownDisc", loading);
    placeFromTop(disc, kCountdownDigitsCentre, {300, 300});
    addImage(disc, {0.10f, 0.10f, 0.22f, 0.45f}, rounded({300, 300}, 150.0f)).raycastTarget = false;

    addLabel(engine, loading, "GameStartsInText", "Game starts in", 64.0f, Color::white(),
             kCountdownTitleCentre, {900, 100});
    engine::Text& digits = addLabel(engine, loading, "countDown", "3", 190.0f, Color::white(),
                                    kCountdownDigitsCentre, {300, 260});

    auto& countdown = screen.addComponent<GameStartsInLoadingScreen>();
    countdown.countDown = digits;
    countdown.loadingStarts = loading;
    return screen;
}

// Through the countdown and on until the first drop.
void buildHint(World& engine, SceneObject& canvas, SceneObject& countdown) {
    engine::Text& hint =
        addLabel(engine, canvas, "HowToPlayText", "Tap to drop the ring\naround the stick", 56.0f,
                 Color::white(), kHintCentre, {900, 180});
    hint.sceneObject().addComponent<TapHint>().countdown = countdown;
}

// The card's top sits 470 pixels down the canvas; its centre line (960) falls between the
// scores and the first button.
constexpr float kResultsCardTop = 470.0f;
constexpr Vec2 kResultsCardSize{900, 1160};

void buildResults(World& engine, SceneObject& canvas, GameSceneUi& ui) {
    SceneObject& results = fullScreen(engine, "GameOverPanel", canvas);
    // The backdrop belongs to the results, so hiding them (a continue, the rate-us panel) never
    // leaves the play view dimmed. Back from the rate-us panel the results come without it; their
    // own shade stands in for it then.
    ui.blackTransferentPanel = &addWindowShade(engine, "BlackTransferentPanel", results);
    SceneObject& ownShade = addWindowShade(engine, "GameOverShade", results);
    ownShade.addComponent<BackdropStandIn>().backdrop = *ui.blackTransferentPanel;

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

    ui.replayButton = &addButton(engine, card, "CloseGameOver2", "Replay", kCoral, kCoralLight,
                                 650.0f, {700, 170});
    ui.continueButton = &addButton(engine, card, "ShowContinuePanel", "Continue", kTeal, kTealLight,
                                   850.0f, {700, 150});
    ui.menuButton = &addButton(engine, card, "CloseGameOver1", "Menu", kSlate, kSlate, 1030.0f,
                               {335, 130}, -182.5f);
    ui.rateUsButton =
        &addButton(engine, card, "ShowRateUs", "Rate us", kSun, kSun, 1030.0f, {335, 130}, 182.5f);

    // Room under the card for whatever the results show beside them.
    SceneObject& scrollview = uiObject(engine, "GameOverScrollview", results);
    placeFromTop(scrollview, 1780.0f, {1000, 240});
    addCrossPromoGrid(engine, scrollview, "gameover", scrollview, {1000, 240}, {150, 192}, 40.0f);

    // The results ease in, so a loss on the top of the stick is seen before they cover it;
    // their buttons work from the first frame.
    results.addComponent<engine::CanvasGroup>();
    results.addComponent<PanelEntrance>().grown = card;

    ui.gameOverPanel = &results;
    ui.gameOverScrollview = &scrollview;
}

void buildRateUs(World& engine, SceneObject& canvas, GameSceneUi& ui) {
    SceneObject& rateUs = fullScreen(engine, "rateUs", canvas);
    addWindowShade(engine, "RateUsShade", rateUs);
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
        &addButton(engine, card, "CloseRateUsPanel", "Close", kSlate, kSlate, 770.0f, {520, 130});
    ui.rateUs = &rateUs;
}

void buildWatchVideo(World& engine, SceneObject& results, GameSceneUi& ui) {
    SceneObject& offer = fullScreen(engine, "watchVideo", results);
    addWindowShade(engine, "WatchVideoShade", offer);
    SceneObject& card = addCard(engine, "WatchVideoCard", offer, 960.0f, {860, 700});
    addLabel(engine, card, "WatchVideoText", "Watch a video\nto continue", 72.0f, kInk, 190.0f,
             {800, 240});
    ui.watchVideoButton = &addButton(engine, card, "ClickOnWatchVideo", "Watch video", kTeal,
                                     kTealLight, 430.0f, {600, 150});
    // Declining needs no game call: the offer goes and the results stay.
    engine::Button& decline = addButton(engine, card, "WatchVideoInActive", "No thanks", kSlate,
                                        kSlate, 600.0f, {420, 110});
    engine::Ref<SceneObject> panel(offer);
    decline.addClickAction([panel] {
        if (SceneObject* live = panel.get()) {
            live->setActive(false);
        }
    });
    ui.watchVideo = &offer;
}

// The card's top sits 290 pixels down the canvas; the video stands between the title and the
// three buttons.
constexpr float kPopupCardCentre = 960.0f;
constexpr Vec2 kPopupCardSize{940, 1340};
constexpr float kPopupVideoCentre = 480.0f;
constexpr float kPopupMaskBorder = 16.0f;

// Hidden as the pop-up's hide leaves it: displays off, parts inactive, no spinner.
void buildPromotionPopup(World& engine, SceneObject& canvas, PromotionPopupUi& popup) {
    SceneObject& root = fullScreen(engine, "StreamVideo", canvas);
    popup.root = &root;

    SceneObject& panel = addWindowShade(engine, "WatchVideoPanelImage", root);
    popup.watchVideoPanelImage = panel.getComponent<engine::Image>();
    SceneObject& card =
        addCard(engine, "WatchVideoPopupImage", root, kPopupCardCentre, kPopupCardSize);
    popup.watchVideoPopupImage = card.getComponent<engine::Image>();
    // Opaque: the results card behind it must not show through.
    popup.watchVideoPopupImage->color = Color::white();

    popup.gameTitle = &addLabel(engine, card, "GameTitle", "", 70.0f, kInk, 85.0f, {860, 100});
    // The title is a catalogue game's name, of any length.
    popup.gameTitle->setFit(engine::TextFit::ShrinkThenEllipsis, 44.0f);

    const Vec2 video{static_cast<float>(PromotionPopupUi::kVideoWidth),
                     static_cast<float>(PromotionPopupUi::kVideoHeight)};
    const Vec2 mask{video.x + 2.0f * kPopupMaskBorder, video.y + 2.0f * kPopupMaskBorder};
    SceneObject& maskObject = uiObject(engine, "MaskImage", card);
    placeFromTop(maskObject, kPopupVideoCentre, mask);
    popup.maskImage = &addImage(maskObject, kInk, rounded(mask, 36.0f));
    popup.maskImage->raycastTarget = false;
    SceneObject& picture = uiObject(engine, "rawImage", maskObject);
    placeFromTop(picture, mask.y * 0.5f, video);
    popup.rawImage = &picture.addComponent<engine::RawImage>();
    popup.rawImage->raycastTarget = false;
    popup.rawImage->color = {1.0f, 1.0f, 1.0f, 0.0f};

    SceneObject& indicator = uiObject(engine, "LoadingIndicatorImage", card);
    placeFromTop(indicator, kPopupVideoCentre, {110, 110});
    popup.loadingIndicatorImage =
        &addImage(indicator, {1.0f, 1.0f, 1.0f, 0.0f}, rounded({110, 110}, 30.0f));
    popup.loadingIndicatorImage->raycastTarget = false;
    popup.loadingSpinner = &indicator.addComponent<LoadingCircle>();
    popup.loadingSpinner->setEnabled(false);

    popup.videoPromoButton = &addButton(engine, card, "VideoPromoButton", "Get this game", kBlue,
                                        kSky, 880.0f, {620, 120});
    popup.watchNow = &addButton(engine, card, "WatchNow", "Watch to continue", kTeal, kTealLight,
                                1040.0f, {800, 150});
    popup.noThanks =
        &addButton(engine, card, "NoThanks", "No thanks", kSlate, kSlate, 1210.0f, {420, 110});

    // The toast stands at the bottom of the screen, over everything else.
    SceneObject& toast = uiObject(engine, "iOSToastMsg", root);
    placeFromTop(toast, 1780.0f, {900, 120});
    addImage(toast, {0.1f, 0.1f, 0.12f, 0.85f}, rounded({900, 120}, 60.0f)).raycastTarget = false;
    addLabel(engine, toast, "iOSToastText", "", 48.0f, Color::white(), 60.0f, {860, 100});
    toast.setActive(false);
    popup.iOSToastMsg = &toast;

    popup.watchVideoPanelImage->setEnabled(false);
    popup.watchVideoPopupImage->setEnabled(false);
    for (SceneObject* part :
         {&maskObject, &popup.gameTitle->sceneObject(), &popup.videoPromoButton->sceneObject(),
          &popup.watchNow->sceneObject(), &popup.noThanks->sceneObject()}) {
        part->setActive(false);
    }
}

}  // namespace

GameSceneUi buildGameSceneUi(World& engine) {
    look::buildBackground(engine);

    GameSceneUi ui;
    SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    buildScore(engine, canvas, ui);
    buildResults(engine, canvas, ui);
    buildRateUs(engine, canvas, ui);
    ui.gameStartsIn = &buildCountdown(engine, canvas);
    buildHint(engine, canvas, *ui.gameStartsIn);
    // The offer is shown over the results and belongs to them: the continue, which hides the
    // results, takes it off the play view too, where its buttons would turn taps into drops.
    buildWatchVideo(engine, *ui.gameOverPanel, ui);
    buildPromotionPopup(engine, canvas, ui.popup);

    ui.gameOverPanel->setActive(false);
    ui.rateUs->setActive(false);
    ui.watchVideo->setActive(false);
    return ui;
}

}  // namespace quenzo

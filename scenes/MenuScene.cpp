/*
 * Assembles the menu scene as a tree of objects, components and button actions; the behaviour
 * itself lives in the components. buildMenuScene makes the ad controllers first, then the consent
 * and startup gates that may use their loading canvas, then the background, and last the menu
 * canvas with its panels. The Menu struct carries that canvas and its two controllers from builder
 * to builder. Each of the menu's own panels is built hidden and then stored in the controller
 * whose methods its buttons call.
 */
#include "scenes/MenuScene.h"

#include "ads/AppOpenAds.h"
#include "ads/GameStartup.h"
#include "ads/InterstitialAds.h"
#include "ads/LaunchAds.h"
#include "crosspromo/CrossPromotionAds.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "frontend/FacebookAndTwitter.h"
#include "frontend/LoadingCircle.h"
#include "frontend/More_Games.h"
#include "frontend/PanelFadeInEffectController.h"
#include "frontend/Play.h"
#include "frontend/PrivacyPolicy.h"
#include "frontend/SendMail.h"
#include "frontend/UITextGradient.h"
#include "frontend/VolumeManager.h"
#include "platform/PreferenceStore.h"
#include "platform/Settings.h"
#include "remoteconfig/FirebaseController.h"
#include "scenes/BackgroundMusic.h"
#include "scenes/CrossPromoGrid.h"
#include "scenes/SceneLook.h"

#include <cmath>
#include <functional>
#include <string>

namespace quenzo {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;
using namespace look;

namespace {

// Canvases above the menu: the consent gate, and the loading cover over everything.
constexpr int kConsentSortingOrder = 10;
// Must stay above the consent order, so that a loading cover hides the consent card too and takes
// the input from it.
constexpr int kLoadingSortingOrder = 20;
constexpr Color kCover{0.05f, 0.06f, 0.12f, 0.88f};
// The menu's Settings and Info buttons; the tallest card ends 1620 pixels down.
constexpr float kFrontButtonsCentre = 1730.0f;
// Cards shorter than the title's distance from those buttons sit below the title, so it shows
// whole over them rather than in part behind them.
constexpr float kShortCardCentre = 1080.0f;

// A canvas over the whole game that the player deals with first: like a full-screen ad, it takes
// every press and key (the back key included) from what lies under it.
void addCoverCanvas(SceneObject& object, int sortingOrder) {
    auto& canvas = object.addComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    canvas.blocksGameInput = true;
}

// Runs `call` on the component if it still exists when the button is pressed.
template <typename T>
void onClick(engine::Button& button, T& component, std::function<void(T&)> call) {
    // The action outlives this call, so it keeps a Ref rather than the reference it was given; a
    // press after the component has gone does nothing. Callers name T themselves, since it cannot
    // be deduced from a lambda passed as a std::function.
    button.addClickAction([target = engine::Ref<T>(component), call = std::move(call)] {
        if (T* live = target.get()) {
            call(*live);
        }
    });
}

// The two panel states the panels controller plays: a short pop in, a short fade out. The pop
// is also the state played on enable, since the controller plays it before it shows the panel.
void addPanelAnimator(SceneObject& panel) {
    panel.addComponent<engine::CanvasGroup>();
    auto& animator = panel.addComponent<engine::Animator>();
    // The controller plays the states by these names, so a name changed here must change there
    // too. Each state ends where the other begins or close to it: the pop grows from 0.85 to full
    // size, and the fade shrinks from full size to 0.9.
    animator.addState("GameOverPanelIN", {.duration = 0.3f,
                                          .fromScale = {0.85f, 0.85f, 1.0f},
                                          .toScale = engine::Vec3::one(),
                                          .fromAlpha = 0.0f,
                                          .toAlpha = 1.0f});
    animator.addState("GameOverPanelOut", {.duration = 0.25f,
                                           .fromScale = engine::Vec3::one(),
                                           .toScale = {0.9f, 0.9f, 1.0f},
                                           .fromAlpha = 1.0f,
                                           .toAlpha = 0.0f});
    animator.defaultState = "GameOverPanelIN";
}

// ---- The launch ad and the consent gate --------------------------------------------------------

// Eight dots round a centre, fading along the circle, turned by a LoadingCircle.
void buildSpinner(World& engine, SceneObject& parent, float fromTop) {
    SceneObject& spinner = uiObject(engine, "LoadingSpinner", parent);
    placeFromTop(spinner, fromTop, {220, 220});
    spinner.addComponent<LoadingCircle>().rotateSpeed = 240.0f;
    constexpr int kDots = 8;
    // A radius of half the side makes the square a circle. One texture serves all eight dots.
    const engine::TexturePtr dot = rounded({44, 44}, 22.0f);
    for (int i = 0; i < kDots; ++i) {
        // The dots are 45 degrees apart, starting on the right and going anticlockwise, since y
        // points up: dot 0 is at (86, 0) and dot 2 at (0, 86). With a half width of 22 they reach
        // 108 from the centre, inside the spinner's 110.
        const float angle = 2.0f * engine::kPi * static_cast<float>(i) / kDots;
        SceneObject& piece = uiObject(engine, "SpinnerDot" + std::to_string(i), spinner);
        piece.getComponent<engine::RectTransform>()->place(
            {0.5f, 0.5f}, {86.0f * std::cos(angle), 86.0f * std::sin(angle)}, {44, 44});
        Color color = Color::white();
        // Falls from 1.0 for dot 0 to 0.23 for dot 7, so even the faintest dot still shows. More
        // than nine steps at this rate would take the alpha below zero.
        color.a = 1.0f - 0.11f * static_cast<float>(i);
        addImage(piece, color, dot).raycastTarget = false;
    }
}

void buildInterstitialAds(SceneObject& object, const Settings& settings) {
    auto& interstitials = object.addComponent<InterstitialAds>();
    interstitials.AndroidInterstitialAdUnitId = settings.adUnits[AdFormat::Interstitial];
    // The settings and each ad controller have their own AdShowType, so the value is translated by
    // hand. Anything other than Testing becomes Release, which a new settings value would also do
    // unless it is added here and in the two builders below.
    interstitials.adShowType = settings.adShowType == Settings::AdShowType::Testing
                                   ? InterstitialAds::AdShowType::Testing
                                   : InterstitialAds::AdShowType::Release;
}

// The resume ad's own cover: the launch cover's look, over everything but the ad itself.
void buildAppOpenAds(World& engine, SceneObject& object, const Settings& settings) {
    auto& appOpen = object.addComponent<AppOpenAds>();
    appOpen.AndroidAppOpenAdUnitId = settings.adUnits[AdFormat::AppOpen];
    appOpen.adShowType = settings.adShowType == Settings::AdShowType::Testing
                             ? AppOpenAds::AdShowType::Testing
                             : AppOpenAds::AdShowType::Release;
    // The cover is a child of the controller's object, so it can show only while that object is
    // active.
    SceneObject& cover = engine.createObject("AppOpenLoadingCanvas", &object);
    cover.addComponent<engine::RectTransform>();
    addCoverCanvas(cover, kLoadingSortingOrder);
    addImage(fullScreen(engine, "AppOpenLoadingCover", cover), kCover);
    buildSpinner(engine, cover, 880.0f);
    addLabel(engine, cover, "AppOpenLoadingText", "Loading...", 64.0f, Color::white(), 1100.0f,
             {800, 100});
    // Switched off in its own right, not just through its parent: when the launch flow turns the
    // parent on, the cover must not appear with it and block the game's input.
    cover.setActive(false);
    appOpen.loadingCanvas = cover;
}

LaunchAds& buildLaunchAds(World& engine) {
    const Settings& settings = engine.services().get<Settings>();
    // The loading canvas and both ad objects hang below this root, so they stay or go together
    // with the launch controller.
    SceneObject& root = engine.createObject("LaunchAds");
    auto& launch = root.addComponent<LaunchAds>();
    launch.AndroidInterstitialAdUnitId = settings.adUnits[AdFormat::Interstitial];
    launch.AndroidAppOpenAdUnitId = settings.adUnits[AdFormat::AppOpen];
    launch.adShowType = settings.adShowType == Settings::AdShowType::Testing
                            ? LaunchAds::AdShowType::Testing
                            : LaunchAds::AdShowType::Release;
    launch.gameOrientation = LaunchAds::GameOrientation::Portrait;

    SceneObject& loading = engine.createObject("LoadingCanvas", &root);
    loading.addComponent<engine::RectTransform>();
    addCoverCanvas(loading, kLoadingSortingOrder);
    addImage(fullScreen(engine, "LoadingCover", loading), kCover);
    buildSpinner(engine, loading, 880.0f);
    addLabel(engine, loading, "LoadingText", "Loading...", 64.0f, Color::white(), 1100.0f,
             {800, 100});
    // An active cover canvas takes all the game's input, so it has to start hidden; the controller
    // gets it to show when needed.
    loading.setActive(false);
    launch.LoadingCanvas = loading;

    // The interstitial and resume-ad controllers go on these; the launch flow switches them on.
    SceneObject& interstitials = engine.createObject("interstitialAds", &root);
    // The object is off before its controller is added, so the controller is never on an active
    // object until the launch flow turns it on. The same order is kept for AppOpen below.
    interstitials.setActive(false);
    buildInterstitialAds(interstitials, settings);
    SceneObject& appOpen = engine.createObject("AppOpen", &root);
    appOpen.setActive(false);
    buildAppOpenAds(engine, appOpen, settings);
    launch.interstitialAds = interstitials;
    launch.AppOpen = appOpen;
    return launch;
}

// The startup gate hears every configuration cycle of the remote-configuration controller. Only
// with the launch_gate setting does it act on it, over the launch ad's own loading canvas;
// otherwise a start shows the launch ad alone. Built again with the menu, it works with the
// controllers that stay for the run, since the copies built beside it remove themselves.
void buildStartupGate(World& engine, LaunchAds& built, FirebaseController& firebase) {
    const Settings& settings = engine.services().get<Settings>();
    auto& gate = engine.createObject("GameStartup").addComponent<GameStartup>();
    gate.LaunchAdUnitId = settings.adUnits.launchGate;
    // When the menu is built again, `firebase` is a copy that will remove itself, so the gate
    // takes the surviving instance. On the first build there may be no instance yet, and then the
    // one passed in is the one that stays.
    gate.firebaseController =
        FirebaseController::instance ? FirebaseController::instance.get() : &firebase;
    // With the setting off, the gate still has its ad unit and its controller, but no loading
    // canvas and no listener, so its status event does not start an ad from here.
    if (!settings.launchGate) {
        return;
    }
    // The same choice as for the controller above: the canvas of a duplicate would go away with it
    // and leave the gate holding nothing.
    LaunchAds& launch = LaunchAds::instance ? *LaunchAds::instance.get() : built;
    gate.LoadingCanvas = launch.LoadingCanvas;
    gate.OnLaunchAdStatusSet.AddListener([target = engine::Ref<GameStartup>(gate)] {
        if (GameStartup* live = target.get()) {
            live->LaunchAd();
        }
    });
}

void buildConsent(World& engine, SceneObject& loadingPanel) {
    SceneObject& root = engine.createObject("PrivacyPolicy");
    root.addComponent<engine::RectTransform>();
    // The gate sits on the root and not on the panel, so hiding the panel does not switch off the
    // component that manages it.
    auto& gate = root.addComponent<PrivacyPolicy>();

    // The panel is its own canvas, so that it takes the input from the game only while it is up.
    SceneObject& panel = fullScreen(engine, "privacypolicy", root);
    addCoverCanvas(panel, kConsentSortingOrder);
    addImage(fullScreen(engine, "ConsentCover", panel), kCover);
    // Positions inside a card count from the card's top edge to the centre of the item. The Accept
    // button at 1130, 170 high, therefore ends at 1215 and leaves 85 below it on this 1300 high
    // card.
    SceneObject& card = addCard(engine, "ConsentCard", panel, 960.0f, {920, 1300});
    addLabel(engine, card, "ConsentTitle", "Privacy & Terms", 86.0f, kInk, 130.0f, {860, 120});
    addLabel(engine, card, "ConsentText",
             "Welcome to Quenzo!\n\nBefore you play, please read our\nPrivacy Policy and "
             "Terms of Use.\nAds and device details help\nkeep the game free.\n\nTap Accept "
             "to agree and play.",
             50.0f, kSoftInk, 520.0f, {860, 560});
    engine::Button& privacy = addButton(engine, card, "OpenTermsAndPolicy0", "Privacy Policy",
                                        kSlate, kSlate, 920.0f, {400, 110}, -215.0f);
    engine::Button& terms = addButton(engine, card, "OpenTermsAndPolicy1", "Terms of Use", kSlate,
                                      kSlate, 920.0f, {400, 110}, 215.0f);
    engine::Button& accept =
        addButton(engine, card, "playButton", "Accept", kTeal, kTealLight, 1130.0f, {620, 170});

    // Unlike the menu's panels, this one is left active by its builder; the gate holds it and
    // decides what happens to it from there.
    gate.privacypolicy = panel;
    gate.loadingPnl = loadingPanel;
    // The number picks the document: 0 for the privacy policy, 1 for the terms. The settings panel
    // passes the same numbers to Play, so the two places must agree.
    onClick<PrivacyPolicy>(privacy, gate, [](PrivacyPolicy& g) { g.OpenTermsAndPolicy(0); });
    onClick<PrivacyPolicy>(terms, gate, [](PrivacyPolicy& g) { g.OpenTermsAndPolicy(1); });
    onClick<PrivacyPolicy>(accept, gate, [](PrivacyPolicy& g) { g.playButton(); });
}

// ---- The menu ----------------------------------------------------------------------------------

struct Menu {
    // The engine owns what these point to; the struct lives only while the scene is being built.
    // All three must be set before the first builder runs, because the builders use them without a
    // check.
    SceneObject* canvas = nullptr;
    Play* play = nullptr;
    More_Games* panels = nullptr;
};

void buildFront(World& engine, Menu& menu) {
    SceneObject& canvas = *menu.canvas;
    engine::Text& title =
        addLabel(engine, canvas, "Title", "QUENZO", 210.0f, Color::white(), 430.0f, {1040, 280});
    auto& gradient = title.sceneObject().addComponent<UITextGradient>();
    gradient.m_color1 = Color::white();
    gradient.m_color2 = {1.0f, 0.86f, 0.62f, 1.0f};
    addLabel(engine, canvas, "Tagline", "Drop the ring around the stick", 54.0f, Color::white(),
             600.0f, {1000, 90});
    // Read once while the menu is built, so the label shows the score stored at that moment and
    // does not follow later changes by itself.
    const int best = engine.services().get<PreferenceStore>().getInt("BestScoreBuilding");
    addLabel(engine, canvas, "BestScoreText", "High Score : " + std::to_string(best), 76.0f, kSun,
             730.0f, {900, 110});

    engine::Button& play =
        addButton(engine, canvas, "PlayClick", "PLAY", kCoral, kCoralLight, 1080.0f, {640, 230});
    // Below the bottom edge of every card, so a panel covers none of them by half.
    engine::Button& settings = addButton(engine, canvas, "OpenSetting", "Settings", kSlate, kSlate,
                                         kFrontButtonsCentre, {420, 140}, -235.0f);
    // Both buttons are 140 high, so their top edge is at 1660, which leaves 40 below the settings
    // card, the tallest one, ending at 1620. A taller card or a higher button would make them
    // overlap.
    engine::Button& info = addButton(engine, canvas, "InfoPanelAcive", "Info", kTeal, kTealLight,
                                     kFrontButtonsCentre, {420, 140}, 235.0f);
    onClick<Play>(play, *menu.play, [](Play& p) { p.PlayClick(); });
    onClick<Play>(settings, *menu.play, [](Play& p) { p.OpenSetting(); });
    onClick<More_Games>(info, *menu.panels, [](More_Games& m) { m.InfoPanelAcive(); });
}

void buildSettings(World& engine, Menu& menu, VolumeManager& volume) {
    SceneObject& panel = fullScreen(engine, "settingPanel", *menu.canvas);
    SceneObject& card = addCard(engine, "SettingCard", panel, 960.0f, {900, 1320});
    addLabel(engine, card, "SettingTitle", "Settings", 90.0f, kInk, 110.0f, {800, 120});

    // Each sound button shows the current choice; pressing it switches to the other.
    SceneObject& on = uiObject(engine, "VolumeGO", card);
    // The two holders have the same place and size, so swapping which one is active looks like one
    // button changing its caption. Each button is centred at 75 in a 150 high holder and fills it.
    placeFromTop(on, 270.0f, {700, 150});
    engine::Button& mute =
        addButton(engine, on, "MuteVolume", "Sound: On", kTeal, kTealLight, 75.0f, {700, 150});
    SceneObject& off = uiObject(engine, "MuteVolumeGO", card);
    placeFromTop(off, 270.0f, {700, 150});
    engine::Button& unmute =
        addButton(engine, off, "Volume", "Sound: Off", kSlate, kSlate, 75.0f, {700, 150});
    // Sound on is the state shown first. If both holders were active, the two buttons would lie on
    // top of each other.
    off.setActive(false);
    // A holder is named after the state it shows and its button after what a press does, so the
    // button in VolumeGO mutes and the one in MuteVolumeGO turns the sound back on.
    volume.VolumeGO = on;
    volume.MuteVolumeGO = off;
    onClick<VolumeManager>(mute, volume, [](VolumeManager& v) { v.MuteVolume(); });
    onClick<VolumeManager>(unmute, volume, [](VolumeManager& v) { v.Volume(); });

    // This panel and the rate-us panel each have a SendMail of their own, and both must be given
    // the address.
    auto& mail = panel.addComponent<SendMail>();
    mail.email = engine.services().get<Settings>().feedbackEmail;
    engine::Button& feedback =
        addButton(engine, card, "EmailUs", "Send feedback", kBlue, kSky, 455.0f, {700, 140});
    engine::Button& rate =
        addButton(engine, card, "GiveStar", "Rate the game", kSun, kSun, 625.0f, {700, 140});
    onClick<SendMail>(feedback, mail, [](SendMail& m) { m.EmailUs(); });
    onClick<SendMail>(rate, mail, [](SendMail& m) { m.GiveStar(); });

    // The names end in "Set" to keep them apart from the consent card's buttons. Terms stands on
    // the left here and still passes 1, so the number follows the document and not the position.
    engine::Button& terms = addButton(engine, card, "OpenTermsAndPolicy1Set", "Terms", kSlate,
                                      kSlate, 800.0f, {380, 110}, -200.0f);
    engine::Button& privacy = addButton(engine, card, "OpenTermsAndPolicy0Set", "Privacy", kSlate,
                                        kSlate, 800.0f, {380, 110}, 200.0f);
    onClick<Play>(terms, *menu.play, [](Play& p) { p.OpenTermsAndPolicy(1); });
    onClick<Play>(privacy, *menu.play, [](Play& p) { p.OpenTermsAndPolicy(0); });

    engine::Button& quit = addButton(engine, card, "QuitApplication", "Quit game", kCoral,
                                     kCoralLight, 975.0f, {500, 120});
    onClick<More_Games>(quit, *menu.panels, [](More_Games& m) { m.QuitApplication(); });
    engine::Button& close =
        addButton(engine, card, "CloseSetting", "Close", kSlate, kSlate, 1170.0f, {520, 140});
    onClick<Play>(close, *menu.play, [](Play& p) { p.CloseSetting(); });

    // Hidden only after its content is complete. This panel goes to Play, whose CloseSetting its
    // button calls; the other three go to More_Games.
    panel.setActive(false);
    menu.play->settingPanel = panel;
}

void buildMoreGames(World& engine, Menu& menu) {
    // The group fades the panel in each time it appears.
    SceneObject& group = fullScreen(engine, "MoreGamesGroup", *menu.canvas);
    // The group and its fade controller stay active while only the panel below is switched on and
    // off, so the controller is still there when the panel appears.
    auto& canvasGroup = group.addComponent<engine::CanvasGroup>();
    SceneObject& panel = fullScreen(engine, "MoreGamesPanel", group);
    auto& fade = group.addComponent<PanelFadeInEffectController>();
    fade.canvasGrp = canvasGroup;
    fade.canvasChild = panel;

    SceneObject& card = addCard(engine, "MoreGamesCard", panel, 960.0f, {920, 1240});
    addLabel(engine, card, "MoreGamesTitle", "More games", 90.0f, kInk, 110.0f, {800, 120});
    // Room for the studio's promoted games.
    SceneObject& grid = uiObject(engine, "MoreGamesGrid", card);
    placeFromTop(grid, 490.0f, {820, 560});
    // The plate is only a background, so it must not catch presses. Its 820 by 560 also appears in
    // the placement above and the grid call below, and all three have to change together.
    addImage(grid, {0.93f, 0.94f, 0.98f, 1.0f}, rounded({820, 560}, 40.0f)).raycastTarget = false;
    addCrossPromoGrid(engine, panel, "gamequit", grid, {820, 560}, {170, 232}, 48.0f);
    addLabel(engine, card, "LeaveText", "Leaving so soon?", 64.0f, kSoftInk, 870.0f, {800, 90});
    engine::Button& leave = addButton(engine, card, "MoreClose", "Leave", kCoral, kCoralLight,
                                      1070.0f, {390, 150}, -210.0f);
    engine::Button& stay =
        addButton(engine, card, "MoreOk", "Stay", kTeal, kTealLight, 1070.0f, {390, 150}, 210.0f);
    // Leave and Stay go to separate operations of the panels controller; neither button closes the
    // panel here by itself.
    onClick<More_Games>(leave, *menu.panels, [](More_Games& m) { m.MoreClose(); });
    onClick<More_Games>(stay, *menu.panels, [](More_Games& m) { m.MoreOk(); });

    panel.setActive(false);
    menu.panels->MoreGamesPanel = panel;
}

void buildInfo(World& engine, Menu& menu) {
    SceneObject& panel = fullScreen(engine, "infoPanel", *menu.canvas);
    addPanelAnimator(panel);
    // At 1080 the 1000 high card starts at 580, just below the title, which ends at 570. Centred
    // at 960 like the tall cards it would start at 460 and cut through the title. A card much
    // taller than this one no longer fits below it.
    SceneObject& card = addCard(engine, "InfoCard", panel, kShortCardCentre, {900, 1000});
    addLabel(engine, card, "InfoTitle", "About", 90.0f, kInk, 110.0f, {800, 120});
    addLabel(engine, card, "InfoText",
             "Quenzo is made with care\nby the Quenzo studio.\n\nFollow us for news\nand our "
             "new games.",
             54.0f, kSoftInk, 360.0f, {840, 360});
    auto& social = panel.addComponent<FacebookAndTwitter>();
    engine::Button& facebook =
        addButton(engine, card, "Facebook", "Facebook", kBlue, kBlue, 640.0f, {390, 140}, -210.0f);
    engine::Button& twitter =
        addButton(engine, card, "Twitter", "Twitter", kSky, kSky, 640.0f, {390, 140}, 210.0f);
    onClick<FacebookAndTwitter>(facebook, social, [](FacebookAndTwitter& s) { s.Facebook(); });
    onClick<FacebookAndTwitter>(twitter, social, [](FacebookAndTwitter& s) { s.Twitter(); });
    engine::Button& close =
        addButton(engine, card, "InfoPanelInActive", "Close", kSlate, kSlate, 850.0f, {520, 140});
    onClick<More_Games>(close, *menu.panels, [](More_Games& m) { m.InfoPanelInActive(); });

    panel.setActive(false);
    menu.panels->infoPanel = panel;
}

void buildRateUs(World& engine, Menu& menu) {
    SceneObject& panel = fullScreen(engine, "rateUsPanel", *menu.canvas);
    addPanelAnimator(panel);
    // Being 900 high, it runs from 630 to 1530 and so clears both the title and the two front
    // buttons.
    SceneObject& card = addCard(engine, "RateUsCard", panel, kShortCardCentre, {860, 900});
    addLabel(engine, card, "RateUsText", "Enjoying Quenzo?\nRate us!", 72.0f, kInk, 200.0f,
             {800, 240});
    auto& mail = panel.addComponent<SendMail>();
    mail.email = engine.services().get<Settings>().feedbackEmail;
    engine::Button& feedback =
        addButton(engine, card, "EmailUsRate", "Send feedback", kBlue, kSky, 430.0f, {640, 140});
    engine::Button& rate =
        addButton(engine, card, "GiveStarRate", "Rate 5 stars", kSun, kSun, 600.0f, {640, 140});
    engine::Button& close =
        addButton(engine, card, "CloseRateUsPanel", "Close", kSlate, kSlate, 770.0f, {520, 130});
    onClick<SendMail>(feedback, mail, [](SendMail& m) { m.EmailUs(); });
    // The same GiveStar as in the settings panel, called on this panel's own SendMail, so the two
    // rating buttons cannot drift apart.
    onClick<SendMail>(rate, mail, [](SendMail& m) { m.GiveStar(); });
    onClick<More_Games>(close, *menu.panels, [](More_Games& m) { m.CloseRateUsPanel(); });

    panel.setActive(false);
    menu.panels->rateUsPanel = panel;
}

}  // namespace

LaunchAds& buildAdControllers(World& engine) {
    // The reference is to the controller just built, even when an earlier one is already running
    // for the whole run.
    LaunchAds& launch = buildLaunchAds(engine);
    // The promotion catalogue lives for the whole run, like the launch controller.
    engine.createObject("CrossPromotionAds").addComponent<CrossPromotionAds>();
    return launch;
}

void buildMenuScene(World& engine, FirebaseController& firebase) {
    // The launch controller comes first: the consent gate finds it when it starts.
    LaunchAds& launch = buildAdControllers(engine);
    // The canvas is dereferenced without a check, which relies on buildLaunchAds having set it.
    buildConsent(engine, *launch.LoadingCanvas.get());
    buildStartupGate(engine, launch, firebase);

    buildBackground(engine);
    // Made before the menu because the settings panel's sound buttons need the VolumeManager that
    // comes with the music.
    VolumeManager& volume = addBackgroundMusic(engine);

    Menu menu;
    SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<engine::RectTransform>();
    canvas.addComponent<engine::Canvas>();
    menu.canvas = &canvas;
    menu.play = &canvas.addComponent<Play>();
    menu.panels = &canvas.addComponent<More_Games>();
    // Links the two controllers on the canvas; both have to exist first.
    menu.panels->menuButtons = *menu.play;

    buildFront(engine, menu);
    // The backdrop lies over the menu and under every panel.
    SceneObject& backdrop = addShade(engine, "BlackTransferentPanel", canvas);
    // One backdrop serves the panels of More_Games. It starts hidden, or it would darken the menu
    // before a panel is open.
    backdrop.setActive(false);
    menu.panels->BlackTransferentPanel = backdrop;
    // Each panel is created after the front and the backdrop under the same canvas, and that order
    // puts it on top of them. Moving a builder above the backdrop would place its panel
    // underneath.
    buildSettings(engine, menu, volume);
    buildMoreGames(engine, menu);
    buildInfo(engine, menu);
    buildRateUs(engine, menu);
}

}  // namespace quenzo

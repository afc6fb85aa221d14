// The consent gate and the menu's own buttons in the menu scene: a first run waits for the
// accept before any ad is asked for, later runs go straight to the loading panel, and a menu
// loaded again from the play scene runs no second check.
#include "frontend/PrivacyPolicy.h"

#include "ads/LaunchAds.h"
#include "engine/core/SceneObject.h"
#include "gameplay/GameManager.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

class ConsentTest : public test::MenuFixture {};

TEST(Consent, AFirstRunKeepsTheConsentPanelUpAndAsksForNoAdUntilAccept) {
    // Both stores count as not accepted: no key at all, and the 15 that an unanswered first run
    // leaves behind, as the last check shows. Only the accept writes 1.
    for (std::optional<int> stored : {std::optional<int>(), std::optional<int>(15)}) {
        SCOPED_TRACE(stored.value_or(-1));
        test::MenuRun run;
        if (stored) {
            run.store.setInt("PrivacyPolicy", *stored);
        }
        run.startMenu();
        // Long enough to show that waiting alone neither closes the panel nor asks for an ad.
        run.run(5.0);
        EXPECT_TRUE(run.shown("privacypolicy"));
        EXPECT_FALSE(run.shown("LoadingCanvas"));
        EXPECT_TRUE(run.sdk->loads.empty());
        EXPECT_FALSE(run.shown("interstitialAds"));
        EXPECT_EQ(run.store.getInt("PrivacyPolicy"), 15);
    }
}

TEST_F(ConsentTest, AcceptStoresTheConsentFirstThenHidesThePanelShowsTheLoadingPanelAndLaunches) {
    startMenu();
    click("playButton");
    EXPECT_EQ(store.getInt("PrivacyPolicy"), 1);
    EXPECT_FALSE(shown("privacypolicy"));
    EXPECT_TRUE(shown("LoadingCanvas"));
    // One request here against two on a later run, because nothing was asked for before the
    // accept. The launch ad therefore has index 0 in tests that click the accept button, and index
    // 1 in those that store the consent beforehand.
    ASSERT_EQ(sdk->loads.size(), 1u);
    EXPECT_EQ(sdk->loads[0].format, AdFormat::Interstitial);

    // The launch ad comes, shows and closes; the menu is then free.
    std::shared_ptr<test::ScriptedAd> ad = sdk->fill(0);
    EXPECT_TRUE(ad->shown);
    ad->open();
    run(1.6);
    ad->close();
    // Closing the ad frees the menu at once; no frame is run between the close and these checks.
    EXPECT_FALSE(shown("LoadingCanvas"));
    EXPECT_TRUE(shown("interstitialAds"));
    EXPECT_TRUE(shown("AppOpen"));
    EXPECT_TRUE(shown("PlayClick"));
}

TEST_F(ConsentTest, ALaterRunSkipsTheConsentPanelAtOnce) {
    store.setInt("PrivacyPolicy", 1);
    startMenu();
    // Checked straight after the start, so the panel may not linger for a moment before hiding.
    EXPECT_FALSE(shown("privacypolicy"));
    EXPECT_TRUE(shown("LoadingCanvas"));
    EXPECT_EQ(sdk->loads.size(), 2u) << "the controller's start and the gate's";
}

TEST_F(ConsentTest, ReturningFromThePlaySceneRunsNoSecondConsentCheck) {
    startMenu();
    click("playButton");
    sdk->fail(0, {3, "No fill"});
    // Kept to compare identity later: the reloaded menu must go on with these same two objects and
    // not put new ones in their place.
    const PrivacyPolicy* gate = PrivacyPolicy::instance.get();
    const LaunchAds* launch = LaunchAds::instance.get();

    // The flow's end started the controllers of play, and the first game the rewarded videos,
    // which all asked for their own ads.
    click("PlayClick");
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    run(1.0);
    // The baseline is taken after the play scene has made its own requests, so any difference at
    // the end comes from the return to the menu.
    const std::size_t loads = sdk->loads.size();
    const int initializations = sdk->initializations;
    back();
    // Stops as soon as the menu scene is active and gives up after 60 frames; the assertion below
    // then reports a return that never happened.
    for (int i = 0; i < 60 && engine.scenes().activeSceneName() != "FirstScene"; ++i) {
        engine.frame(kFrame);
    }
    ASSERT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    EXPECT_FALSE(shown("privacypolicy")) << "the menu's second consent panel never shows";
    EXPECT_FALSE(shown("LoadingCanvas"));
    // The panels are checked on arrival and again two seconds later, which also catches one that
    // opens with a delay.
    run(2.0);
    EXPECT_EQ(PrivacyPolicy::instance.get(), gate);
    EXPECT_EQ(LaunchAds::instance.get(), launch);
    EXPECT_FALSE(shown("privacypolicy"));
    EXPECT_FALSE(shown("LoadingCanvas"));
    EXPECT_EQ(sdk->loads.size(), loads);
    EXPECT_EQ(sdk->initializations, initializations);
    EXPECT_TRUE(shown("PlayClick"));
}

TEST_F(ConsentTest, PageLinksOpenTheTermsForOneAndThePrivacyPageOtherwise) {
    Settings settings;
    settings.webHost = "https://studio.test";
    runSettings = settings;
    startMenu();
    click("OpenTermsAndPolicy1");
    click("OpenTermsAndPolicy0");
    // Called directly with 2 to show that a value other than 0 and 1 also leads to the privacy
    // page.
    PrivacyPolicy::instance->OpenTermsAndPolicy(2);
    click("playButton");
    // Ends the launch flow, so that the settings can be opened from the free menu.
    sdk->fail(0, {3, "No fill"});
    click("OpenSetting");
    click("OpenTermsAndPolicy1Set");
    click("OpenTermsAndPolicy0Set");
    const std::string terms = "https://studio.test/p/terms-and-conditions.html";
    const std::string privacy = "https://studio.test/p/privacy-this-privacy-policy-governs.html";
    // In order of the calls: 1 and 0 on the consent panel, the direct 2, then 1 and 0 from the
    // settings panel.
    EXPECT_EQ(openedAddresses(),
              (std::vector<std::string>{terms, privacy, privacy, terms, privacy}));
    EXPECT_TRUE(shown("settingPanel")) << "the game stays where it is";
}

TEST_F(ConsentTest, SettingsOpenOverTheBackdropAndClosingTurnsTheBackdropOff) {
    store.setInt("PrivacyPolicy", 1);
    startMenu();
    sdk->fail(1, {3, "No fill"});
    EXPECT_FALSE(shown("BlackTransferentPanel"));
    click("OpenSetting");
    EXPECT_TRUE(shown("BlackTransferentPanel"));
    EXPECT_TRUE(shown("settingPanel"));
    click("CloseSetting");
    EXPECT_FALSE(shown("settingPanel"));
    EXPECT_FALSE(shown("BlackTransferentPanel"));

    // Also when the backdrop was already on before.
    back();
    EXPECT_TRUE(shown("BlackTransferentPanel"));
    click("OpenSetting");
    click("CloseSetting");
    EXPECT_FALSE(shown("BlackTransferentPanel"));
}

TEST_F(ConsentTest, PlayLoadsTheGameAndTheResultsMenuButtonComesBack) {
    store.setInt("PrivacyPolicy", 1);
    startMenu();
    sdk->fail(1, {3, "No fill"});
    click("PlayClick");
    EXPECT_EQ(engine.scenes().activeSceneName(), "Game");
    run(3.5);
    GameManager* game = GameManager::gameManagerInstance.get();
    ASSERT_NE(game, nullptr);
    // Ends the game directly instead of playing it out, which brings up the results with their
    // menu button.
    game->GameOver();
    engine.frame(kFrame);
    click("CloseGameOver1");
    run(0.3);
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
    // The menu is usable again with no new accept and no further ad result from the test.
    EXPECT_TRUE(shown("PlayClick"));
}

}  // namespace
}  // namespace quenzo

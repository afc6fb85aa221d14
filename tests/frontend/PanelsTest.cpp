// The menu's panels: the back key's rules and the sequences' timings, the panel animations,
// leaving the game, and the fade-in of a watched panel.
#include "frontend/More_Games.h"
#include "frontend/PanelFadeInEffectController.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/frontend/MenuFixture.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using engine::SceneObject;

// Drives the real menu scene by button clicks and the back key; the timed steps are tested by
// running just short of and just past the expected moment.
class PanelsTest : public test::MenuFixture {
protected:
    // The menu after a launch whose ad did not come: nothing covers it.
    void openMenu() {
        store.setInt("PrivacyPolicy", 1);
        startMenu();
        // With consent already stored, the start asks for two ads. Index 1 is the consent gate's
        // request, and failing it is what takes the loading panel away and leaves the menu free.
        sdk->fail(1, {3, "No fill"});
        engine.frame(kFrame);
    }
    // Switches the panel on directly, without the button or key press that normally opens it.
    void open(const char* panel) { menuObject(panel).setActive(true); }
};

TEST_F(PanelsTest, BackOpensTheMoreGamesPanelAtOnceAndASecondBackClosesItHalfASecondLater) {
    openMenu();
    back();
    EXPECT_TRUE(shown("BlackTransferentPanel"));
    EXPECT_TRUE(shown("MoreGamesPanel"));
    // Opening leaves the key unwritten; the closing press below is what stores it.
    EXPECT_FALSE(store.hasKey("RingisLoadingAdShown"));

    run(0.5);
    back();
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(store.getInt("RingisLoadingAdShown", -1), 0) << "written at the press";
    // The panel is still up 0.45 s after the press and gone at 0.55 s, which puts the hide near
    // half a second.
    run(0.45);
    EXPECT_TRUE(shown("MoreGamesPanel"));
    run(0.1);
    EXPECT_FALSE(shown("MoreGamesPanel"));
    EXPECT_FALSE(shown("BlackTransferentPanel"));
}

TEST(Panels, OneBackPressClosesOnePanelMoreGamesFirstThenInfoThenRateUs) {
    struct Case {
        std::vector<const char*> open;
        const char* closes;
    };
    // Read the priority from the rows: more games goes before the other two, and with the info and
    // rate-us panels both open it is rate-us that closes while info stays.
    const std::vector<Case> cases = {
        {{"MoreGamesPanel", "infoPanel", "rateUsPanel"}, "MoreGamesPanel"},
        {{"infoPanel"}, "infoPanel"},
        {{"infoPanel", "rateUsPanel"}, "rateUsPanel"},
        {{"rateUsPanel"}, "rateUsPanel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closes);
        // A new menu for each row keeps open panels and stored keys from reaching the next one.
        test::MenuRun menu;
        menu.store.setInt("PrivacyPolicy", 1);
        menu.startMenu();
        menu.sdk->fail(1, {3, "No fill"});
        for (const char* panel : c.open) {
            menu.menuObject(panel).setActive(true);
        }
        menu.back();
        // Longer than the half-second closing delay, so the panel picked by the press is already
        // hidden when checked.
        menu.run(0.6);
        for (const char* panel : c.open) {
            EXPECT_EQ(menu.shown(panel), std::string(panel) != c.closes) << panel;
        }
        // The backdrop is off even in the rows where other panels remain open.
        EXPECT_FALSE(menu.shown("BlackTransferentPanel"));
    }
}

TEST_F(PanelsTest, TheInfoPanelPopsInAndFadesOutWithItsAnimations) {
    openMenu();
    click("InfoPanelAcive");
    SceneObject* info = engine.find("infoPanel");
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(shown("BlackTransferentPanel"));
    auto* animator = info->getComponent<engine::Animator>();
    EXPECT_EQ(animator->currentState(), "GameOverPanelIN");
    EXPECT_TRUE(animator->isPlaying());
    EXPECT_LT(info->getComponent<engine::CanvasGroup>()->alpha, 0.5f);
    // The pop-in must be over within 0.4 s, with the alpha back at full.
    run(0.4);
    EXPECT_FLOAT_EQ(info->getComponent<engine::CanvasGroup>()->alpha, 1.0f);

    click("InfoPanelInActive");
    EXPECT_EQ(animator->currentState(), "GameOverPanelOut");
    // The out state starts with the click, but the panel object stays active until about half a
    // second later, so the fade has time to be seen.
    run(0.45);
    EXPECT_TRUE(shown("infoPanel"));
    run(0.1);
    EXPECT_FALSE(shown("infoPanel"));
    EXPECT_FALSE(shown("BlackTransferentPanel"));
}

TEST_F(PanelsTest, TheMenuRateUsPanelClosesWithoutAnimationItsControllerStaysDisabled) {
    openMenu();
    open("rateUsPanel");
    engine.frame(kFrame);
    auto* animator = engine.find("rateUsPanel")->getComponent<engine::Animator>();
    EXPECT_FALSE(animator->enabled());
    click("CloseRateUsPanel");
    // Nothing plays on closing, yet the panel is gone within 0.6 s: the delayed hide does not
    // depend on the animation.
    EXPECT_FALSE(animator->isPlaying());
    run(0.6);
    EXPECT_FALSE(shown("rateUsPanel"));
}

TEST_F(PanelsTest, StayClosesTheMoreGamesPanelInTheMenuOnly) {
    openMenu();
    back();
    click("MoreOk");
    run(0.6);
    EXPECT_FALSE(shown("MoreGamesPanel"));

    // In the play scene MoreOk does nothing, and the back key is the game's.
    click("PlayClick");
    // A second More_Games is built by hand in the play scene with a panel of its own, so that
    // MoreOk can be called there on a live component.
    SceneObject& holder = engine.createObject("Panels");
    SceneObject& panel = engine.createObject("SomePanel");
    auto& panels = holder.addComponent<More_Games>();
    panels.MoreGamesPanel = panel;
    engine.frame(kFrame);
    panels.MoreOk();
    // Twice the closing delay, so a hide that had merely been postponed would show.
    run(1.0);
    EXPECT_TRUE(panel.activeSelf());
    // The component made here has become the instance, so the call above was not made on a
    // bystander.
    EXPECT_EQ(More_Games::instance.get(), &panels);
}

TEST_F(PanelsTest, QuitApplicationEndsTheRunThroughTheQuitHelperThenLogs) {
    openMenu();
    bool exitWhenLogged = false;
    // Records whether the exit had been requested at the moment the line was logged, which proves
    // the order. If the line never came, the flag would stay false and the test would fail.
    const int observer = engine::Log::addObserver([&](engine::LogLevel, std::string_view text) {
        if (text == "Working............") {
            exitWhenLogged = host.exitRequested();
        }
    });
    click("OpenSetting");
    click("QuitApplication");
    // The lambda refers to a local variable, so it must be gone before the test returns.
    engine::Log::removeObserver(observer);
    EXPECT_TRUE(host.exitRequested());
    EXPECT_TRUE(exitWhenLogged);
}

TEST_F(PanelsTest, TheMoreGamesPanelFadesInEachTimeItAppears) {
    openMenu();
    auto* group = engine.find("MoreGamesGroup")->getComponent<engine::CanvasGroup>();
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    back();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    run(1.0);
    // A finished fade stops just short of 1, hence the loose bound. Hiding the panel is what puts
    // the alpha back to 1, ready for the next fade.
    EXPECT_GT(group->alpha, 0.99f);
    back();
    run(0.6);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);
    back();
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
}

// A canvas group with the watched child where the fade looks by default: child 2 of child 0 of
// child 0.
class FadeTest : public test::MenuFixture {
protected:
    FadeTest() {
        engine::Engine::BuildScope scope(engine);
        SceneObject& root = engine.createObject("Group");
        group = &root.addComponent<engine::CanvasGroup>();
        SceneObject& outer = engine.createObject("Outer", &root);
        SceneObject& inner = engine.createObject("Inner", &outer);
        // First and Second only push Watched to index 2.
        engine.createObject("First", &inner);
        engine.createObject("Second", &inner);
        watched = &engine.createObject("Watched", &inner);
        // Hidden at the start, so that activating it in a test is a change the controller can
        // notice.
        watched->setActive(false);
        root.addComponent<PanelFadeInEffectController>().canvasGrp = *group;
    }

    // Frames until the alpha stops changing, counting the frames that raised it.
    int countSteps() {
        int steps = 0;
        // 200 frames leave ample room after a 54-step fade. A drop is not counted, but the rises
        // after it are, so a fade that restarted would push the count past 54.
        for (int i = 0; i < 200; ++i) {
            const float before = group->alpha;
            engine.frame(kFrame);
            if (group->alpha > before) {
                ++steps;
            }
        }
        return steps;
    }

    engine::CanvasGroup* group = nullptr;
    SceneObject* watched = nullptr;
};

TEST_F(FadeTest, AShownChildDropsTheAlphaToZeroAndItRisesIn54StepsToJustBelowOne) {
    engine.frame(kFrame);
    watched->setActive(true);
    engine.frame(kFrame);
    EXPECT_FLOAT_EQ(group->alpha, 0.0f);
    EXPECT_EQ(countSteps(), 54);
    EXPECT_LT(group->alpha, 1.0f);
    // The tolerance is smaller than the gap to 1, so a fade ending at exactly 1 would fail.
    EXPECT_NEAR(group->alpha, 0.9999995, 1e-7);
    // Just below 1: the arm test does not restart it while the child stays.
    EXPECT_EQ(countSteps(), 0);
}

TEST_F(FadeTest, HidingTheChildMidFadeSetsTheAlphaToOneAndShowingItAgainStartsANewFade) {
    engine.frame(kFrame);
    watched->setActive(true);
    for (int i = 0; i < 20; ++i) {
        engine.frame(kFrame);
    }
    EXPECT_LT(group->alpha, 0.3f);
    watched->setActive(false);
    engine.frame(kFrame);
    // Compared exactly: hiding gives a true 1, not the 0.9999995 a completed fade leaves.
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_EQ(countSteps(), 0) << "the running fade stopped at its next step";

    watched->setActive(true);
    engine.frame(kFrame);
    EXPECT_EQ(group->alpha, 0.0f);
    // The full 54 steps show that the new fade starts from zero and does not resume the
    // interrupted one.
    EXPECT_EQ(countSteps(), 54);
}

}  // namespace
}  // namespace quenzo

// Every screen fits every window shape: the texts a player sees never overlap, the backdrop
// fills the window (no bare band of the clear colour), and the play area (the ring's swing and
// the stack) stays inside the window, at the common phone shapes, a tablet, a narrow window
// and a wide desktop window. Worked out from the scenes with the null renderer.
#include "tests/gameplay/GameSceneFixture.h"

#include "engine/render/Camera.h"
#include "frontend/BackdropFill.h"
#include "gameplay/GameManager.h"
#include "scenes/GameScene.h"
#include "tests/frontend/MenuFixture.h"
#include "tests/scenes/ScreenLayout.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using engine::Vec3;
using test::ScreenLayout;

// The window sizes are only figures handed to the layout arithmetic, so one scene can be checked
// against any of them. For the camera only the ratio counts: 300 by 1000 gives an aspect of 0.3,
// 1500 by 960 gives 1.5625.
struct Shape {
    const char* name;
    float width;
    float height;

    // GoogleTest finds this by argument lookup, and ParamName builds the test's name from what it
    // prints. "phone 9 by 19.5" becomes Phone9By195, so shape names must still differ once spaces
    // and dots are dropped.
    friend void PrintTo(const Shape& shape, std::ostream* out) { *out << shape.name; }
};

const Shape kShapes[] = {
    {"phone 9 by 16", 540, 960},  {"phone 9 by 19.5", 443, 960}, {"phone 9 by 20", 432, 960},
    {"tablet 3 by 4", 768, 1024}, {"narrow 3 by 10", 300, 1000}, {"desktop 16 by 10", 1500, 960},
};

// An empty list gives an empty string, so comparing the result with "" both checks that there are
// no faults and prints each one on its own line when there are.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) {
        text += "\n  " + item;
    }
    return text;
}

// The comparison has no slack: a backdrop that ends exactly on the window's edge passes, one a
// fraction short fails. The ASSERT leaves only this helper, so a calling test carries on after a
// missing backdrop.
void expectBackdropFills(engine::World& world, const Shape& shape) {
    const ScreenLayout layout(world);
    const test::Drawn* backdrop = layout.find("BgImage");
    ASSERT_NE(backdrop, nullptr);
    EXPECT_TRUE(test::encloses(backdrop->box, test::windowInCanvas(shape.width, shape.height)))
        << "the sky reaches every edge of the window";
    EXPECT_NE(backdrop->object->getComponent<BackdropFill>(), nullptr)
        << "its picture is pinned to the canvas, not stretched";
}

// ---- Texts ---------------------------------------------------------------------------------

class PlayScreens : public GameScene {};

TEST_F(PlayScreens, NoTextOverlapsAnotherThroughAGame) {
    startGame();
    runSeconds(0.5);
    const ScreenLayout countdown(engine);
    EXPECT_EQ(joined(countdown.overlappingTexts()), "") << "countdown";
    // find() also returns texts that are transparent or covered, so these two checks prove that
    // the texts are drawn at all. Without them the overlap check could pass on a screen that lacks
    // them.
    EXPECT_NE(countdown.find("GameStartsInText"), nullptr);
    EXPECT_NE(countdown.find("bestDuringPlayText"), nullptr);

    runSeconds(3.0);
    // A ScreenLayout is worked out once, in its constructor, so every stage of the game needs a
    // new one.
    const ScreenLayout aiming(engine);
    EXPECT_EQ(joined(aiming.overlappingTexts()), "") << "aiming";
    EXPECT_NE(aiming.find("HowToPlayText"), nullptr) << "the hint once taps count";

    game().GameOver();
    runSeconds(0.6);
    EXPECT_EQ(joined(ScreenLayout(engine).overlappingTexts()), "") << "results";
    game().ShowRateUs();
    runSeconds(0.6);
    EXPECT_EQ(joined(ScreenLayout(engine).overlappingTexts()), "") << "rate us";
}

TEST_F(PlayScreens, ResultsCardHidesThePlayViewAndKeepsItsShadeAfterTheRateUsPanel) {
    startAiming();
    game().GameOver();
    runSeconds(0.6);
    // Builds a new layout on each call, so the same check can run before and after the rate us
    // panel. A shade is a picture more than half opaque that encloses the widest window of
    // kShapes; the backdrop would pass that test too, hence its exclusion by name.
    auto shaded = [&] {
        const ScreenLayout layout(engine);
        for (const test::Drawn& item : layout.drawn()) {
            if (!item.text && item.alpha > 0.5f &&
                test::encloses(item.box, test::windowInCanvas(1500, 960)) &&
                item.name != "BgImage") {
                return true;
            }
        }
        return false;
    };
    const ScreenLayout results(engine);
    const test::Drawn* card = results.find("GameOverCard");
    ASSERT_NE(card, nullptr);
    // The same limit above which visibleTexts() lets a picture hide the texts beneath it.
    EXPECT_GT(card->alpha, 0.99f) << "nothing of the play view shows through the card";
    EXPECT_TRUE(shaded());

    game().ShowRateUs();
    runSeconds(0.6);
    game().CloseRateUsPanel();
    runSeconds(1.0);
    ASSERT_TRUE(game().GameOverPanel->activeInHierarchy());
    // Inactive children are left out of the layout, so the shade found next has to be another
    // picture than this panel.
    EXPECT_FALSE(game().BlackTransferentPanel->activeInHierarchy());
    EXPECT_TRUE(shaded()) << "the results come back over their shade";
}

class MenuScreens : public test::MenuFixture {
protected:
    void openMenu() {
        // Stored before startMenu(), so the scene finds both values when it starts; the 12 comes
        // back in the "High Score : 12" check.
        store.setInt("BestScoreBuilding", 12);
        store.setInt("PrivacyPolicy", 1);
        startMenu();
        // Index 1 is the second load asked for, counting from 0.
        sdk->fail(1, {3, "No fill"});
        run(0.5);
    }
    // A panel opened by its button, once its entrance is over: overlapping texts, and whatever
    // of the menu lies under the panel's card only in part (a button or title peeking out).
    std::string faultsOf(const char* button, const char* panel, const char* cardName) {
        click(button);
        return faultsUnder(panel, cardName);
    }
    // Works on a panel that is already opening, because the more games panel comes up through
    // back() and not through a button. Faults are collected in one string, so a single run reports
    // them all and "" means a pass.
    std::string faultsUnder(const char* panel, const char* cardName) {
        run(1.5);
        EXPECT_TRUE(shown(panel)) << panel;
        const ScreenLayout layout(engine);
        std::string found = joined(layout.overlappingTexts());
        const test::Drawn* card = layout.find(cardName);
        // The remaining checks compare against the card's box, so they cannot go on without it.
        if (card == nullptr) {
            return found + "\n  no card " + cardName;
        }
        if (card->alpha < 0.99f) {
            found += "\n  the card is see-through";
        }
        const engine::UiRect window = test::windowInCanvas(1080, 1920);
        for (const test::Drawn& item : layout.drawn()) {
            // Skips what is invisible, what spans the whole window as a backdrop or shade does,
            // and what belongs to the panel itself, looked up by name. What remains is the menu
            // behind the panel.
            if (item.alpha < 0.05f || test::encloses(item.box, window) ||
                MenuRun::descendant(menuObject(panel), item.name) != nullptr) {
                continue;
            }
            // With a card from x = -400 to 400, and heights within the card's, a button from 350
            // to 450 is reported, while one from 300 to 390 is fully hidden and passes. Overlaps
            // of up to 2 pixels are let through by the default slack.
            if (test::overlaps(item.box, card->box) && !test::encloses(card->box, item.box)) {
                found += "\n  peeks out from under the card: " + item.name;
            }
        }
        return found;
    }
};

TEST_F(MenuScreens, NoTextOverlapsAnotherAndNothingOfTheMenuPeeksOutFromUnderACard) {
    openMenu();
    EXPECT_EQ(joined(ScreenLayout(engine).overlappingTexts()), "") << "menu";
    const ScreenLayout front(engine);
    const test::Drawn* best = front.find("BestScoreText");
    ASSERT_NE(best, nullptr);
    EXPECT_EQ(best->object->getComponent<engine::Text>()->text(), "High Score : 12")
        << "worded as on the results";

    EXPECT_EQ(faultsOf("OpenSetting", "settingPanel", "SettingCard"), "") << "settings";
    // No wait is needed here, since faultsUnder() runs 1.5 s after the next click before it looks.
    click("CloseSetting");
    EXPECT_EQ(faultsOf("InfoPanelAcive", "infoPanel", "InfoCard"), "") << "info";
    click("InfoPanelInActive");
    run(1.0);
    back();
    EXPECT_EQ(faultsUnder("MoreGamesPanel", "MoreGamesCard"), "") << "more games";
}

// ---- Window shapes -------------------------------------------------------------------------

class PlayShapes : public GameScene, public testing::WithParamInterface<Shape> {};

// The ring swings up to 2 units off the stick's axis (its targets) and is placed up to 2.12 off
// it (a diagonal quadrant); with its own radius, that much must show around the stack.
TEST_P(PlayShapes, TheRingsSwingAndTheStackStayInsideTheWindow) {
    const Shape shape = GetParam();
    startAiming();
    expectBackdropFills(engine, shape);

    const auto* camera = engine.findComponent<engine::Camera>();
    ASSERT_NE(camera, nullptr);
    const float aspect = shape.width / shape.height;
    const float hover = game().gameOverObject->transform().position().y + game().smallScaleRing;
    // Distance from the stick's axis to the ring's outer edge: the larger of the two offsets,
    // 2.12, then the radius of the ring and that of its tube.
    const float reach = 2.12f + GameGeometry::ringMajorRadius + GameGeometry::ringMinorRadius;
    const float stackTop = game().staticRing3->transform().position().y;
    const float stackReach = GameGeometry::ringMajorRadius + GameGeometry::ringMinorRadius;
    // Sixteen directions, 22.5 degrees apart, on four circles: the ring's top and bottom at full
    // reach, the stack's top and its foot at height 0. The ring's circles lie slightly outside its
    // round tube, so the check errs on the strict side.
    std::vector<Vec3> points;
    for (int i = 0; i < 16; ++i) {
        const float angle = 2.0f * engine::kPi * static_cast<float>(i) / 16.0f;
        const Vec3 around{std::cos(angle), 0.0f, std::sin(angle)};
        points.push_back(Vec3{0.0f, hover + GameGeometry::ringMinorRadius, 0.0f} + around * reach);
        points.push_back(Vec3{0.0f, hover - GameGeometry::ringMinorRadius, 0.0f} + around * reach);
        points.push_back(Vec3{0.0f, stackTop, 0.0f} + around * stackReach);
        points.push_back(Vec3{0.0f, 0.0f, 0.0f} + around * stackReach);
    }
    for (const Vec3& point : points) {
        // The window's edge is at 1, so 0.98 keeps a margin of 1% of the window on each side: 15
        // pixels of a width of 1500, 3 of a width of 300.
        const engine::Vec2 at = test::projected(*camera, aspect, point);
        EXPECT_LE(std::abs(at.x), 0.98f) << "x of " << point.x << " " << point.y << " " << point.z;
        EXPECT_LE(std::abs(at.y), 0.98f) << "y of " << point.x << " " << point.y << " " << point.z;
    }
}

INSTANTIATE_TEST_SUITE_P(Layout, PlayShapes, testing::ValuesIn(kShapes), test::ParamName());

class MenuShapes : public test::MenuFixture, public testing::WithParamInterface<Shape> {};

// find() returns the backdrop even when something is drawn over it, so the preparation in
// openMenu() is not needed.
TEST_P(MenuShapes, TheMenuBackdropFillsTheWindow) {
    startMenu();
    expectBackdropFills(engine, GetParam());
}

INSTANTIATE_TEST_SUITE_P(Layout, MenuShapes, testing::ValuesIn(kShapes), test::ParamName());

}  // namespace
}  // namespace quenzo

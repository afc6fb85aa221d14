/*
 * Checks how pointer presses and releases become button clicks when whole engine frames run. A
 * test stores a script in PointerEvents::next, engine.frame() feeds it to the input once, and the
 * results are read from the list of clicked names and from a component that counts the presses the
 * game sees. Buttons are reached by canvas order and sibling order, and a click needs press and
 * release on the same button. Scripted clicks and canvases that block game input are tested over
 * the same path.
 */
#include "engine/core/Log.h"
#include "engine/input/EventSource.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

constexpr double kFrame = 1.0 / 60;

// Feeds the next frame's pointer events in the event phase, as the window does.
struct PointerEvents : EventSource {
    void pumpEvents(World&, Input& input) override {
        // The script is moved out and cleared before it runs, so it feeds one frame only. Frames
        // without a new script have no pointer events, which is how a held pointer is played.
        if (next) {
            auto events = std::move(next);
            next = nullptr;
            events(input);
        }
    }
    std::function<void(Input&)> next;
};

// What the play loop sees: every frame's press.
struct PressCounter : Component {
    // Runs in the update phase, after the frame's events have been fed. A held pointer is not
    // counted again, so the number equals the presses made.
    void update() override {
        if (service<Input>().pointerPressed()) {
            ++presses;
        }
    }
    int presses = 0;
};

// Canvas points (pixels, y down) as canvas fractions.
Vec2 at(float x, float y) {
    // Keeps y pointing down, so (540, 960) becomes (0.5, 0.5).
    return {x / Canvas::kReferenceWidth, y / Canvas::kReferenceHeight};
}

// An engine whose pointer events the test scripts, with canvases and buttons made on demand.
struct PointerScene {
    PointerScene() {
        engine.setEventSource(&events);
        counter = &engine.createObject("PlayLoop").addComponent<PressCounter>();
    }

    // Makes an object at the root of the scene; buttons are then added under it. With equal
    // sorting orders, the order of these calls decides which canvas is on top.
    SceneObject& canvas(const std::string& name, int sortingOrder) {
        SceneObject& object = engine.createObject(name);
        object.addComponent<Canvas>().sortingOrder = sortingOrder;
        object.addComponent<RectTransform>();
        return object;
    }
    // A 400 x 400 button centred on `centre` (canvas pixels, y down) that counts its clicks.
    Button& button(const std::string& name, SceneObject& parent, Vec2 centre = {540, 960}) {
        SceneObject& object = engine.createObject(name, &parent);
        // Turns the y-down canvas point into an offset from the canvas centre with y up: a centre
        // of {540, 500} gives an offset of {0, 460}.
        object.addComponent<RectTransform>().place(
            {0.5f, 0.5f}, {centre.x - 540.0f, 960.0f - centre.y}, {400, 400});
        object.addComponent<Image>();
        Button& added = object.addComponent<Button>();
        // The name is captured by copy, because the action runs long after the caller's string may
        // be gone.
        added.addClickAction([this, name] { clicks.push_back(name); });
        return added;
    }

    // Presses and runs one frame; the pointer then stays down until a release is fed.
    void press(Vec2 point) {
        events.next = [point](Input& input) { input.pressPointer(point); };
        engine.frame(kFrame);
    }
    // Move and release arrive in the same frame, so the release must be judged at the new point
    // and not where the press was.
    void moveAndRelease(Vec2 point) {
        events.next = [point](Input& input) {
            input.movePointer(point);
            input.releasePointer();
        };
        engine.frame(kFrame);
    }
    // Takes two frames, one for the press and one for the release.
    void tap(Vec2 point) {
        press(point);
        moveAndRelease(point);
    }

    Engine engine;
    PointerEvents events;
    // Points to a component on an object of the engine above, so it is valid only as long as that
    // engine is.
    PressCounter* counter = nullptr;
    std::vector<std::string> clicks;
};

// Gives tests the scene's helpers as their own members. The table test makes a PointerScene for
// each case instead, and it uses another suite name because GoogleTest does not allow TEST and
// TEST_F in one suite.
class PointerDispatchTest : public ::testing::Test, public PointerScene {};

TEST(PointerDispatch, APressGoesToTheTopmostButtonUnderIt) {
    struct Case {
        const char* what;
        std::function<void(PointerScene&)> build;
        // The name of the button that gets the click, or null when the tap must click nothing.
        const char* clicked;
    };
    // Buttons are 400 wide and centred on the tapped point unless a case says otherwise. "Front"
    // is centred on x = 600 and covers 400 to 800, so it still lies over the tap at 540.
    const std::vector<Case> cases = {
        {"a higher sorting order wins, whatever the scene order",
         [](PointerScene& t) {
             t.button("Over", t.canvas("OverCanvas", 5));
             t.button("Under", t.canvas("UnderCanvas", 0));
         },
         "Over"},
        {"equal orders: the canvas made later is on top",
         [](PointerScene& t) {
             t.button("First", t.canvas("FirstCanvas", 1));
             t.button("Second", t.canvas("SecondCanvas", 1));
         },
         "Second"},
        {"within a canvas the later sibling is on top",
         [](PointerScene& t) {
             SceneObject& panel = t.canvas("Panel", 0);
             t.button("Back", panel);
             t.button("Front", panel, {600, 960});
         },
         "Front"},
        {"a full-screen cover on top takes the press from the buttons under it",
         [](PointerScene& t) {
             t.button("Menu", t.canvas("MenuCanvas", 0));
             SceneObject& cover = t.engine.createObject("Cover", &t.canvas("CoverCanvas", 10));
             cover.addComponent<RectTransform>().stretchToParent();
             cover.addComponent<Image>();
         },
         nullptr},
        {"a backdrop under the scene does not cover the canvases over it",
         [](PointerScene& t) {
             t.button("Menu", t.canvas("MenuCanvas", 0));
             t.button("Backdrop", t.canvas("BackdropCanvas", -1));
         },
         "Menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new scene for each case, so canvases and counts do not carry over.
        PointerScene t;
        c.build(t);
        t.tap(at(540, 960));
        EXPECT_EQ(t.clicks,
                  c.clicked ? std::vector<std::string>{c.clicked} : std::vector<std::string>{});
        EXPECT_EQ(t.counter->presses, 1) << "the play loop sees the press either way";
    }
}

// Play covers 300 to 700 down the canvas and Quit 1200 to 1600. A release at 520 is therefore
// still on Play, one at 900 is on neither, and one at 1400 is on Quit, which must not click
// because the press began elsewhere.
TEST_F(PointerDispatchTest, AClickIsAPressAndAReleaseOnTheSameButton) {
    SceneObject& panel = canvas("Panel", 0);
    Button& play = button("Play", panel, {540, 500});
    button("Quit", panel, {540, 1400});

    press(at(540, 500));
    EXPECT_TRUE(play.isPressed());
    EXPECT_TRUE(clicks.empty()) << "nothing happens on the press";
    engine.frame(kFrame);
    EXPECT_TRUE(clicks.empty()) << "nor while the pointer is held";
    moveAndRelease(at(560, 520));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_FALSE(play.isPressed());

    press(at(540, 500));
    moveAndRelease(at(540, 900));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"}) << "dragged off before release";
    EXPECT_FALSE(play.isPressed());

    press(at(540, 500));
    moveAndRelease(at(540, 1400));
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"}) << "released over another button";

    // Both events arrive before the dispatch sees either, and the click must not be lost.
    events.next = [](Input& input) {
        input.pressPointer(at(540, 1400));
        input.releasePointer();
    };
    engine.frame(kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Quit"})) << "press and release in a frame";
    EXPECT_EQ(counter->presses, 4) << "the play loop saw every press";
}

TEST_F(PointerDispatchTest, AButtonSwitchedOffWhileHeldDoesNotClick) {
    Button& play = button("Play", canvas("Panel", 0));
    press(at(540, 960));
    play.sceneObject().setActive(false);
    // This frame, run while the button is off, is what lets the dispatch drop the press. Switching
    // the button on again before the release does not bring the press back.
    engine.frame(kFrame);
    play.sceneObject().setActive(true);
    moveAndRelease(at(540, 960));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(PointerDispatchTest, AClickActionThatThrowsIsLoggedAndTheFrameGoesOn) {
    Button& play = button("Play", canvas("Panel", 0));
    // Removes the helper's recording action too, so "after" is the only entry that can appear.
    play.removeAllClickActions();
    play.addClickAction([] { throw std::runtime_error("broken action"); });
    play.addClickAction([this] { clicks.push_back("after"); });
    Log::setConsoleEnabled(false);
    LogCapture log;
    tap(at(540, 960));
    Log::setConsoleEnabled(true);
    // The exception is caught around the single action: the second action still runs, and so do
    // the updates of that frame.
    EXPECT_TRUE(log.contains(LogLevel::Exception, "click action: broken action"));
    EXPECT_EQ(clicks, std::vector<std::string>{"after"});
    EXPECT_EQ(counter->presses, 1) << "the frame went on to the updates";
}

TEST_F(PointerDispatchTest, AScriptedClickPressesOnlyWhatATapAtTheButtonsCentreWouldReach) {
    Button& play = button("Play", canvas("Panel", 0));
    // click() only queues; the action runs in the next frame.
    ASSERT_EQ(engine.pointer().click(engine, play).outcome,
              PointerDispatch::Click::Outcome::Queued);
    // A real press arrives in the same frame as the queued click. Play must still be clicked
    // exactly once and must not stay pressed.
    events.next = [](Input& input) { input.pressPointer(input.pointerPosition()); };
    engine.frame(kFrame);
    EXPECT_EQ(clicks, std::vector<std::string>{"Play"});
    EXPECT_FALSE(play.isPressed());

    // A card over its centre takes the tap; one beside it does not.
    SceneObject& beside = canvas("BesideCanvas", 3);
    // Beside covers 100 to 500 down the canvas and Play 760 to 1160, so its higher canvas does not
    // matter here.
    button("Beside", beside, {540, 300});
    EXPECT_EQ(engine.pointer().click(engine, play).outcome,
              PointerDispatch::Click::Outcome::Queued);
    engine.frame(kFrame);
    Button& cover = button("Cover", canvas("CoverCanvas", 3));
    // The result names the object in the way and nothing is queued, so the next frame adds no
    // third click.
    const PointerDispatch::Click covered = engine.pointer().click(engine, play);
    EXPECT_EQ(covered.outcome, PointerDispatch::Click::Outcome::Covered);
    EXPECT_EQ(covered.cover, &cover.sceneObject());
    engine.frame(kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Play", "Play"}));

    // With the cover gone, the refusals below come from the button itself: first its own flag,
    // then its inactive canvas, which is the button's parent.
    cover.sceneObject().setActive(false);
    play.interactable = false;
    EXPECT_EQ(engine.pointer().click(engine, play).outcome,
              PointerDispatch::Click::Outcome::NotInteractable);
    play.interactable = true;
    play.sceneObject().transform().parent()->sceneObject().setActive(false);
    EXPECT_EQ(engine.pointer().click(engine, play).outcome,
              PointerDispatch::Click::Outcome::NotInteractable);
}

// What the play loop sees of the back key.
struct BackCounter : Component {
    void update() override {
        if (service<Input>().backReleased()) {
            ++backs;
        }
    }
    int backs = 0;
};

TEST_F(PointerDispatchTest, ACanvasThatBlocksTheGameTakesEveryPressAndKeyWhileItIsUp) {
    BackCounter& back = engine.createObject("BackKey").addComponent<BackCounter>();
    button("Play", canvas("Panel", 0));
    SceneObject& layer = canvas("AdLayer", 2000);
    layer.getComponent<Canvas>()->blocksGameInput = true;
    button("Close", layer, {540, 300});

    // The first tap hits no button and the second lands on Close, which covers 100 to 500 down the
    // canvas. Neither press may reach the counter, and the released back key is held from the game
    // as well.
    tap(at(540, 1500));
    tap(at(540, 300));
    events.next = [](Input& input) { input.releaseKey(Key::Back); };
    engine.frame(kFrame);
    EXPECT_EQ(clicks, std::vector<std::string>{"Close"}) << "its own buttons still work";
    EXPECT_EQ(counter->presses, 0) << "the game under it saw no press";
    EXPECT_EQ(back.backs, 0);

    // Switching the layer off is enough to end the block: the same kinds of input now reach Play
    // and both counters.
    layer.setActive(false);
    tap(at(540, 960));
    events.next = [](Input& input) { input.releaseKey(Key::Back); };
    engine.frame(kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"Close", "Play"}));
    EXPECT_EQ(counter->presses, 1) << "once it is gone the game sees presses again";
    EXPECT_EQ(back.backs, 1);
}

// Each run must start with no pointer state left from the engine before it, even when both had the
// same address.
TEST(PointerDispatch, TwoEnginesOneAfterTheOtherEachGetTheirClicks) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        // Made on the heap: a later engine often lands where the earlier one was.
        auto engine = std::make_unique<Engine>();
        PointerEvents events;
        engine->setEventSource(&events);
        SceneObject& canvasObject = engine->createObject("Canvas");
        canvasObject.addComponent<Canvas>();
        canvasObject.addComponent<RectTransform>();
        SceneObject& object = engine->createObject("Play", &canvasObject);
        object.addComponent<RectTransform>().place({0.5f, 0.5f}, {}, {400, 400});
        int clicks = 0;
        object.addComponent<Button>().addClickAction([&clicks] { ++clicks; });
        // Lets several frames without events pass first, so the click meets an engine that is
        // already running.
        for (int frame = 0; frame < 5; ++frame) {
            engine->frame(kFrame);
        }
        events.next = [](Input& input) {
            input.pressPointer({0.5f, 0.5f});
            input.releasePointer();
        };
        engine->frame(kFrame);
        EXPECT_EQ(clicks, 1);
    }
}

}  // namespace
}  // namespace quenzo::engine

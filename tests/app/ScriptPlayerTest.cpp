/*
 * Plays short scripts against an engine inside the test process, with a preference store in memory
 * and hooks that record their calls. A test first creates its objects and fills the hooks, then
 * play() parses the text and installs the player as the engine's event source. From there the test
 * advances the engine one frame at a time, and the commands that have come due act within that
 * frame. Results are read from the probe components, the store, the hooks' records and the
 * captured log.
 */
#include "app/ScriptPlayer.h"

#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/local/PreferenceStoreMemory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quenzo {
namespace {

using engine::LogLevel;

constexpr double kFrame = 1.0 / 60.0;

// Records the focus and pause changes every component receives.
class Listener : public engine::Component {
public:
    // Public so that a test can add its own marks to the same list and check their order against
    // the engine's callbacks.
    std::vector<std::string> events;

protected:
    void onFocus(bool focus) override { events.push_back(focus ? "focus on" : "focus off"); }
    void onPause(bool paused) override { events.push_back(paused ? "pause on" : "pause off"); }
};

// Input of one frame, read by the frame's update.
class InputProbe : public engine::Component {
public:
    // These fields are overwritten on each update, so they describe the latest frame only. A test
    // must look at them before it runs another frame.
    bool pressed = false;
    bool back = false;
    bool digit3 = false;
    engine::Vec2 position;

protected:
    void update() override {
        const engine::Input& input = service<engine::Input>();
        pressed = input.pointerPressed();
        back = input.backReleased();
        digit3 = input.keyPressed(engine::Key::Digit3);
        position = input.pointerPosition();
    }
};

class ScriptPlayerFixture : public testing::Test {
protected:
    // A failed assertion leaves only this method, not the test that called it, so a script with a
    // parse error shows up here first.
    void play(const std::string& text) {
        ScriptParseResult parsed = Script::parse(text, "test.txt");
        ASSERT_TRUE(parsed.script) << parsed.error;
        player = std::make_unique<ScriptPlayer>(*parsed.script, store, hooks);
        engine.setEventSource(player.get());
        // Looks the hook up when the key is pressed and skips it when unset, since calling an
        // empty function object would throw.
        engine.setHomeKeyHandler([this] {
            if (hooks.homeKey) {
                hooks.homeKey();
            }
        });
    }
    // Runs frames until the real time reaches `seconds`.
    void runUntil(double seconds) {
        // The small allowance absorbs rounding in the summed frame times. Sixty sixtieths may add
        // up to slightly less than 1.0, and without it one frame too many would run.
        while (engine.time().realtimeSinceStartup() + 1e-9 < seconds) {
            engine.frame(kFrame);
        }
    }

    // Members are destroyed in reverse order, so the player goes before the hooks and the store it
    // was given.
    engine::Engine engine;
    PreferenceStoreMemory store;
    RunHooks hooks;
    std::unique_ptr<ScriptPlayer> player;
};

TEST_F(ScriptPlayerFixture, RunsACommandInTheFirstFrameWhoseRealTimeHasReachedIt) {
    InputProbe& probe = engine.createObject("probe").addComponent<InputProbe>();
    play("1 tap 0.25 0.75\n1.01 back\n");
    // Stops one frame short of 1 s, at about 0.983, so that the next single frame is the one that
    // reaches the tap.
    runUntil(59 * kFrame);
    EXPECT_FALSE(probe.pressed);
    engine.frame(kFrame);  // real time 1.0: sixty sixtieths, whatever the rounding
    EXPECT_TRUE(probe.pressed);
    EXPECT_EQ(probe.position, (engine::Vec2{0.25f, 0.75f}));
    EXPECT_FALSE(probe.back);
    engine.frame(kFrame);  // 1.0167 >= 1.01
    EXPECT_FALSE(probe.pressed);
    EXPECT_TRUE(probe.back);
}

TEST_F(ScriptPlayerFixture, FeedsTapsAndKeysAsThatFrameInput) {
    InputProbe& probe = engine.createObject("probe").addComponent<InputProbe>();
    play("0 tap\n0 key 3\n");
    engine.frame(kFrame);
    EXPECT_TRUE(probe.pressed);
    EXPECT_EQ(probe.position, (engine::Vec2{0.5f, 0.5f}));
    EXPECT_TRUE(probe.digit3);
    // A second frame without commands shows that a tap or key lasts for one frame and is not held.
    engine.frame(kFrame);
    EXPECT_FALSE(probe.pressed);
    EXPECT_FALSE(probe.digit3);
}

TEST_F(ScriptPlayerFixture, WritesPrefsThroughTheStore) {
    // The two spaces before the c are deliberate: a text value runs to the end of the line and
    // keeps its inner spacing.
    play("0 pref Best int 7\n0 pref Cache float 0.5\n0 pref Token text a b  c\n");
    engine.frame(kFrame);
    EXPECT_EQ(store.getInt("Best"), 7);
    EXPECT_FLOAT_EQ(store.getFloat("Cache"), 0.5f);
    EXPECT_EQ(store.getString("Token"), "a b  c");
}

TEST_F(ScriptPlayerFixture, ClickPressesAndReleasesTheNamedButtonAndCountsAsThePress) {
    std::vector<std::string> clicks;
    engine::SceneObject& canvas = engine.createObject("Canvas");
    canvas.addComponent<engine::Canvas>();
    canvas.addComponent<engine::RectTransform>();
    // Two full-screen buttons, the cover on top.
    for (const char* name : {"PlayButton", "CoverButton"}) {
        // Both buttons fill the canvas and so share a centre, and the one created later lies on
        // top. A click aimed at PlayButton therefore lands on CoverButton.
        engine::SceneObject& object = engine.createObject(name, &canvas);
        object.addComponent<engine::RectTransform>().stretchToParent();
        object.addComponent<engine::Button>().addClickAction(
            [&clicks, name] { clicks.emplace_back(name); });
    }
    InputProbe& probe = engine.createObject("probe").addComponent<InputProbe>();
    engine::LogCapture log;
    play("0 click CoverButton\n0.5 tap 0.5 0.5\n1 click PlayButton\n");
    engine.frame(kFrame);
    EXPECT_EQ(clicks, std::vector<std::string>{"CoverButton"});
    EXPECT_TRUE(probe.pressed);
    // The press and the release both happen within the one frame, so the button is already up
    // again.
    EXPECT_FALSE(engine.find("CoverButton")->getComponent<engine::Button>()->isPressed());
    runUntil(0.5 + kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"CoverButton", "CoverButton"}))
        << "a tap is a press and release on the top-most button";
    // The third command targets the covered button. The count stays at two, as neither button is
    // clicked, and the log names the one in the way.
    runUntil(1.0 + kFrame);
    EXPECT_EQ(clicks.size(), 2u) << "a click presses only what a tap at its centre would";
    EXPECT_TRUE(log.contains(engine::LogLevel::Warning,
                             "[script] line 3: button 'PlayButton' is covered by 'CoverButton'"));
}

TEST_F(ScriptPlayerFixture, ClickOnAMissingOrInactiveButtonOnlyWarns) {
    int clicks = 0;
    engine::SceneObject& hidden = engine.createObject("HiddenButton");
    hidden.addComponent<engine::Button>().addClickAction([&] { ++clicks; });
    // The button exists and has an action, but being inactive it must be treated like a missing
    // one.
    hidden.setActive(false);
    // An active object without a Button, so finding the name alone is not enough for a click.
    engine.createObject("Label");
    InputProbe& probe = engine.createObject("probe").addComponent<InputProbe>();
    engine::LogCapture log;
    play("0 click Nowhere\n0 click HiddenButton\n0 click Label\n");
    engine.frame(kFrame);
    EXPECT_EQ(clicks, 0);
    // A click that finds no button must not count as a pointer press either, unlike one that
    // lands.
    EXPECT_FALSE(probe.pressed);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "line 1: no active button named 'Nowhere'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "line 2: no active button named 'HiddenButton'"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "line 3: no active button named 'Label'"));
}

TEST_F(ScriptPlayerFixture, HomeSetsTheHostFlagThenLosesFocusAndPausesAndReturnUndoesIt) {
    Listener& listener = engine.createObject("listener").addComponent<Listener>();
    // Writes into the listener's own list, which proves that the hook runs before focus is lost.
    hooks.homeKey = [&] { listener.events.push_back("home flag"); };
    play("0 home\n1 return\n2 focus off\n2 pause on\n");
    runUntil(2.0);
    // The first five entries come from home and return, which restores pause and focus in the
    // opposite order. The last two come from the separate focus and pause commands.
    EXPECT_EQ(listener.events,
              (std::vector<std::string>{"home flag", "focus off", "pause on", "pause off",
                                        "focus on", "focus off", "pause on"}));
}

TEST_F(ScriptPlayerFixture, NetworkAndAutoplayGoThroughTheirHooks) {
    std::vector<std::string> calls;
    hooks.network = [&](bool reachable) { calls.push_back(reachable ? "net on" : "net off"); };
    hooks.autoplay = [&](bool on) { calls.push_back(on ? "bot on" : "bot off"); };
    play("0 network off\n0 autoplay on\n1 network on\n1 autoplay off\n");
    runUntil(1.0);
    // Commands due at the same time run in the order of their lines.
    EXPECT_EQ(calls, (std::vector<std::string>{"net off", "bot on", "net on", "bot off"}));
}

TEST_F(ScriptPlayerFixture, ACommandWhoseHookIsMissingWarnsAndTheRunGoesOn) {
    engine::LogCapture log;
    // Both hooks are left unset. The pref after them is due in the same frame, so its value shows
    // that the warnings did not stop the script.
    play("0 network off\n0 autoplay on\n0 pref Reached int 1\n");
    engine.frame(kFrame);
    EXPECT_TRUE(log.contains(LogLevel::Warning, "line 1: 'network' has no effect"));
    EXPECT_TRUE(log.contains(LogLevel::Warning, "line 2: 'autoplay' has no effect"));
    EXPECT_EQ(store.getInt("Reached"), 1);
}

TEST_F(ScriptPlayerFixture, QuitStopsTheScriptInItsFrame) {
    play("0.5 quit\n0.5 pref After int 1\n2 pref Later int 1\n");
    runUntil(0.4);
    EXPECT_FALSE(player->quitRequested());
    runUntil(0.5);
    EXPECT_TRUE(player->quitRequested());
    // Frames keep running after the quit, since the player only raises a flag for its host.
    // Neither the command due at the same 0.5 s nor the one at 2 s may still act.
    runUntil(3.0);
    EXPECT_FALSE(store.hasKey("After"));
    EXPECT_FALSE(store.hasKey("Later"));
}

TEST_F(ScriptPlayerFixture, AThrowingHookIsLoggedAndTheFrameGoesOn) {
    hooks.autoplay = [](bool) { throw std::runtime_error("bot is broken"); };
    engine::LogCapture log;
    play("0 autoplay on\n0 pref Reached int 1\n");
    // The exception must not escape from the frame. It is logged with its message, and the next
    // command still runs in that same frame.
    engine.frame(kFrame);
    EXPECT_TRUE(log.contains(LogLevel::Exception, "bot is broken"));
    EXPECT_EQ(store.getInt("Reached"), 1);
}

}  // namespace
}  // namespace quenzo

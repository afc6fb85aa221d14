/*
 * Checks the translation from SDL's event queue to the engine's input state, focus and pause
 * callbacks, home key hook and quit request. Helpers push synthetic events, pump runs one engine
 * frame in which they are taken from the source, and the test then reads the input as that frame
 * left it. Nothing reaches the input before a frame runs, so each expectation needs a pump after
 * its push. The last test goes through advance instead, which splits one display frame into steps.
 */
#include "engine/input/SdlEventSource.h"

#include "engine/runtime/Engine.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

namespace quenzo::engine {
namespace {

// Keeps every callback in order, so a repeat would show as an extra element.
class FocusRecorder : public Component {
public:
    std::vector<bool> focus;
    std::vector<bool> pause;

protected:
    void onFocus(bool hasFocus) override { focus.push_back(hasFocus); }
    void onPause(bool paused) override { pause.push_back(paused); }
};

// Feeds synthetic SDL events through the event queue, as a window would; needs no display.
class SdlEvents : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        // The SDL queue belongs to the process, so events left by an earlier test or by start-up
        // would otherwise come in with the first frame.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        recorder = &engine.createObject("recorder").addComponent<FocusRecorder>();
        engine.setEventSource(&source);
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // One frame; the input stays as its event phase left it.
    void pump() { engine.frame(1.0 / 60.0); }

    // Taken by value because SDL_PushEvent wants a writable event and stamps it with the current
    // time. A failed ASSERT here leaves only this helper, not the test calling it.
    static void push(SDL_Event event) { ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError(); }

    // The default which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a press SDL
    // made up from a touch.
    static void mouseButton(Uint32 type, int x, int y, Uint32 which = 0) {
        SDL_Event event{};
        event.type = type;
        event.button.button = SDL_BUTTON_LEFT;
        event.button.which = which;
        event.button.x = x;
        event.button.y = y;
        push(event);
    }

    static void key(Uint32 type, SDL_Keycode code, Uint8 repeat = 0) {
        SDL_Event event{};
        event.type = type;
        event.key.keysym.sym = code;
        event.key.repeat = repeat;
        push(event);
    }

    static void window(SDL_WindowEventID id) {
        SDL_Event event{};
        event.type = SDL_WINDOWEVENT;
        event.window.event = static_cast<Uint8>(id);
        push(event);
    }

    static void finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event event{};
        event.type = type;
        event.tfinger.fingerId = id;
        // SDL gives touch positions as fractions of the window already, unlike the pixels of the
        // mouse.
        event.tfinger.x = x;
        event.tfinger.y = y;
        push(event);
    }

    PixelSize windowSize{540, 960};
    // Asks for the size through the lambda, so a test can change windowSize on the way. The engine
    // is given this source's address, so the source is declared first and destroyed after the
    // engine.
    SdlEventSource source{[this] { return windowSize; }};
    Engine engine;
    FocusRecorder* recorder = nullptr;
};

TEST_F(SdlEvents, AMouseClickPressesThePointerAtItsFractionOfTheWindow) {
    // 135 / 540 = 0.25 and 720 / 960 = 0.75.
    mouseButton(SDL_MOUSEBUTTONDOWN, 135, 720);
    pump();
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_TRUE(engine.input().pointerHeld());
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().y, 0.75f);

    pump();
    EXPECT_FALSE(engine.input().pointerPressed()) << "a press lasts one frame";
    EXPECT_TRUE(engine.input().pointerHeld());

    mouseButton(SDL_MOUSEBUTTONUP, 135, 720);
    pump();
    EXPECT_FALSE(engine.input().pointerHeld());
}

TEST_F(SdlEvents, PositionsAreFractionsOfTheCanvasInAWideWindow) {
    windowSize = {960, 960};  // the canvas is 540 wide, centred, with 210 on each side
    // The canvas keeps 540 : 960, so at 960 high its left edge is (960 - 540) / 2 = 210, and 345 -
    // 210 = 135 gives 135 / 540 = 0.25.
    mouseButton(SDL_MOUSEBUTTONDOWN, 210 + 135, 480);
    pump();
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().x, 0.25f);
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().y, 0.5f);
}

TEST_F(SdlEvents, TouchesDoNotPressTwiceThroughTheirMouseCopies) {
    mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_TOUCH_MOUSEID);
    pump();
    EXPECT_FALSE(engine.input().pointerPressed());

    finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f);
    finger(SDL_FINGERDOWN, 8, 0.9f, 0.9f);  // a second finger is ignored
    pump();
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().y, 0.25f);

    // Lifting the ignored finger must not release the pointer, which follows finger 7 until that
    // one goes up.
    finger(SDL_FINGERUP, 8, 0.9f, 0.9f);
    pump();
    EXPECT_TRUE(engine.input().pointerHeld());
    finger(SDL_FINGERUP, 7, 0.5f, 0.25f);
    pump();
    EXPECT_FALSE(engine.input().pointerHeld());
}

TEST_F(SdlEvents, SpaceIsAKeyAndAPointerPressAtTheCentre) {
    key(SDL_KEYDOWN, SDLK_SPACE);
    pump();
    EXPECT_TRUE(engine.input().keyPressed(Key::Space));
    EXPECT_TRUE(engine.input().pointerPressed());
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().x, 0.5f);
    EXPECT_FLOAT_EQ(engine.input().pointerPosition().y, 0.5f);

    key(SDL_KEYDOWN, SDLK_SPACE, 1);  // held: the key repeats, the game sees one tap
    pump();
    EXPECT_FALSE(engine.input().pointerPressed());
    key(SDL_KEYUP, SDLK_SPACE);
    pump();
    EXPECT_FALSE(engine.input().pointerHeld());
}

TEST_F(SdlEvents, EscapeIsTheBackKeyWhenReleased) {
    key(SDL_KEYDOWN, SDLK_ESCAPE);
    pump();
    EXPECT_FALSE(engine.input().backReleased());
    key(SDL_KEYUP, SDLK_ESCAPE);
    pump();
    EXPECT_TRUE(engine.input().backReleased());
}

TEST_F(SdlEvents, DigitKeysFromBothRowsPressTheirDigit) {
    // No key is released between cases, so the keypad 0 has to count as a press although the 0 of
    // the top row is still down.
    const std::vector<std::pair<SDL_Keycode, Key>> cases{{SDLK_0, Key::Digit0},
                                                         {SDLK_7, Key::Digit7},
                                                         {SDLK_KP_0, Key::Digit0},
                                                         {SDLK_KP_3, Key::Digit3},
                                                         {SDLK_9, Key::Digit9}};
    for (const auto& [code, expected] : cases) {
        key(SDL_KEYDOWN, code);
        pump();
        EXPECT_TRUE(engine.input().keyPressed(expected)) << SDL_GetKeyName(code);
    }
}

TEST_F(SdlEvents, TheHomeKeyCallsTheHook) {
    int calls = 0;
    engine.setHomeKeyHandler([&] { ++calls; });
    key(SDL_KEYDOWN, SDLK_HOME);
    pump();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(engine.input().keyPressed(Key::Home));
}

TEST_F(SdlEvents, FocusAndMinimiseReachEveryComponentOncePerChange) {
    int homeCalls = 0;
    engine.setHomeKeyHandler([&] { ++homeCalls; });
    // All six go into one frame. The second loss and the second restore change nothing and are
    // dropped; minimising yields HomeKey and then Paused, so five app events remain.
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_FOCUS_LOST);
    window(SDL_WINDOWEVENT_MINIMIZED);
    window(SDL_WINDOWEVENT_RESTORED);
    window(SDL_WINDOWEVENT_RESTORED);  // also sent after an unmaximise: not a resume
    window(SDL_WINDOWEVENT_FOCUS_GAINED);
    pump();
    EXPECT_EQ(recorder->focus, (std::vector<bool>{false, true}));
    EXPECT_EQ(recorder->pause, (std::vector<bool>{true, false}));
    EXPECT_EQ(homeCalls, 1) << "minimising is leaving";
    EXPECT_EQ(engine.input().appEvents(),
              (std::vector<AppEvent>{AppEvent::FocusLost, AppEvent::HomeKey, AppEvent::Paused,
                                     AppEvent::Resumed, AppEvent::FocusGained}));
}

TEST_F(SdlEvents, ClosingTheWindowAsksTheRunnerToQuit) {
    EXPECT_FALSE(source.quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    push(quit);
    pump();
    EXPECT_TRUE(source.quitRequested());
}

// Records the steps in which the pointer was pressed.
class PressRecorder : public Component {
public:
    std::vector<uint64_t> pressedInStep;

protected:
    void update() override {
        if (service<Input>().pointerPressed()) {
            pressedInStep.push_back(engine().time().frameCount());
        }
    }
};

// A display frame of two steps (30 Hz) hands each press to the step its SDL time falls in: one
// early in the frame to the first, one late in it to the second.
TEST_F(SdlEvents, AFramesPressesCountAtTheStepTheirTimesFallIn) {
    auto& presses = engine.createObject("presses").addComponent<PressRecorder>();
    // Sets the start of the interval that the next advance covers; the times below lie between the
    // two calls.
    engine.advance(1.0 / 30.0);
    const Uint32 frameStart = SDL_GetTicks();
    // Spreads the timestamps well apart: over 60 ms they lie at 6 and 54, on either side of the
    // middle at 30.
    SDL_Delay(60);
    // A tenth and nine tenths into the frame as it turned out, however long the wait was.
    const Uint32 span = SDL_GetTicks() - frameStart;
    for (const Uint32 at : {frameStart + span / 10, frameStart + span * 9 / 10}) {
        SDL_Event down{};
        down.type = SDL_MOUSEBUTTONDOWN;
        down.common.timestamp = at;
        down.button.button = SDL_BUTTON_LEFT;
        down.button.x = 10;
        down.button.y = 10;
        // The release carries the same time, so the pointer is up again before the second press
        // and that one counts as new.
        SDL_Event up = down;
        up.type = SDL_MOUSEBUTTONUP;
        // Added as they are: a push would stamp them with the present.
        ASSERT_EQ(SDL_PeepEvents(&down, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
        ASSERT_EQ(SDL_PeepEvents(&up, 1, SDL_ADDEVENT, 0, 0), 1) << SDL_GetError();
    }
    const uint64_t before = engine.time().frameCount();
    engine.advance(1.0 / 30.0);
    EXPECT_EQ(presses.pressedInStep, (std::vector<uint64_t>{before + 1, before + 2}));
}

}  // namespace
}  // namespace quenzo::engine

// SdlEventSource: the window's events, fed to the engine each frame.
//
// The window runner creates it beside the window and hands it to Engine::setEventSource; the
// Engine calls pumpEvents at the start of every frame. It translates SDL's queue:
//   mouse (left button) or the first finger  -> pointer press / move / release
//   Space                                    -> Key::Space and a pointer press at the centre
//   Escape (or a phone's back key), key up   -> the back key released
//   digit keys                               -> Key::Digit0..9 pressed
//   Home                                     -> Key::Home pressed and AppEvent::HomeKey
//   focus lost / gained                      -> AppEvent::FocusLost / FocusGained
//   minimised / restored                     -> AppEvent::HomeKey, Paused / AppEvent::Resumed
//   window closed or quit                    -> quitRequested()
// Pointer positions are fractions of the UI canvas as it sits in the window (see CanvasFit),
// which are the window's own fractions while the window is 9:16. A display frame's events are
// read when it begins and shared out over its steps by their SDL times, so a tap counts at the
// step its time falls in (at 30 Hz, the first or the second of the frame's two). Main thread
// only.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/EventSource.h"
#include "engine/shared/RenderSurface.h"

#include <cstdint>
#include <functional>
#include <vector>

union SDL_Event;

namespace quenzo::engine {

class SdlEventSource final : public EventSource {
public:
    // `windowSize` gives the window's size in points, the unit SDL reports the mouse in.
    explicit SdlEventSource(std::function<PixelSize()> windowSize);
    ~SdlEventSource() override;
    SdlEventSource(const SdlEventSource&) = delete;
    SdlEventSource& operator=(const SdlEventSource&) = delete;

    void beginFrame(int steps) override;
    void pumpEvents(World& world, Input& input) override;

    // The player closed the window; the runner ends the run.
    bool quitRequested() const { return quitRequested_; }

private:
    void handle(const SDL_Event& event, Input& input);
    void handleWindowEvent(const SDL_Event& event, Input& input);
    Vec2 canvasFraction(Vec2 windowFraction) const;

    std::function<PixelSize()> windowSize_;
    // The events read at the display frame's start, not yet handed to a step, and the span of
    // SDL time they came in (milliseconds); reserved once, so a frame allocates nothing.
    std::vector<SDL_Event> pending_;
    std::size_t nextPending_ = 0;
    uint32_t frameStartTicks_ = 0;
    uint32_t frameEndTicks_ = 0;
    int stepsInFrame_ = 0;
    int stepsPumped_ = 0;
    bool framed_ = false;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
    bool minimised_ = false;
    bool spaceHeld_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
};

}  // namespace quenzo::engine

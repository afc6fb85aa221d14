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
// which are the window's own fractions while the window is 9:16. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/input/EventSource.h"
#include "engine/shared/RenderSurface.h"

#include <cstdint>
#include <functional>

union SDL_Event;

namespace quenzo::engine {

class SdlEventSource final : public EventSource {
public:
    // `windowSize` gives the window's size in points, the unit SDL reports the mouse in.
    explicit SdlEventSource(std::function<PixelSize()> windowSize)
        : windowSize_(std::move(windowSize)) {}

    void pumpEvents(World& world, Input& input) override;

    // The player closed the window; the runner ends the run.
    bool quitRequested() const { return quitRequested_; }

private:
    void handle(const SDL_Event& event, Input& input);
    void handleWindowEvent(const SDL_Event& event, Input& input);
    Vec2 canvasFraction(Vec2 windowFraction) const;

    std::function<PixelSize()> windowSize_;
    bool quitRequested_ = false;
    bool hasFocus_ = true;
    bool minimised_ = false;
    bool spaceHeld_ = false;
    bool fingerDown_ = false;
    int64_t finger_ = 0;
};

}  // namespace quenzo::engine

/*
 * Feeds SDL events into Input, either all at once or spread over the game steps of a display
 * frame. beginFrame drains SDL's queue into pending_ and notes the span of time the frame covers;
 * each pumpEvents call then hands on the events stamped up to its share of that span. Until
 * beginFrame has been called, pumpEvents polls SDL directly. Both ways lead to handle, which turns
 * mouse, first finger and Space into one pointer and passes window notices to handleWindowEvent.
 * The finger, Space, focus and minimised flags outlast a frame, so repeats and unmatched releases
 * can be told apart.
 */
#include "engine/input/SdlEventSource.h"

#include "engine/input/Input.h"
#include "engine/shared/CanvasFit.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

namespace quenzo::engine {

SdlEventSource::SdlEventSource(std::function<PixelSize()> windowSize)
    : windowSize_(std::move(windowSize)) {}

SdlEventSource::~SdlEventSource() = default;

void SdlEventSource::beginFrame(int steps) {
    // What earlier steps took goes; what a frame without steps left waits for this one's first.
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(nextPending_));
    // The index counts from the front of pending_, so it must return to zero once the taken events
    // are erased.
    nextPending_ = 0;
    if (pending_.capacity() == 0) {
        pending_.reserve(256);
    }
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        pending_.push_back(event);
    }
    // Each frame starts where the last one ended, so no time falls between two spans. The old end
    // has to be read before the next line replaces it; the first frame has no earlier end and
    // covers almost no time.
    frameStartTicks_ = framed_ ? frameEndTicks_ : SDL_GetTicks();
    frameEndTicks_ = SDL_GetTicks();
    stepsInFrame_ = steps;
    stepsPumped_ = 0;
    framed_ = true;
}

void SdlEventSource::pumpEvents(World&, Input& input) {
    if (!framed_) {
        // One step at a time (Engine::frame): everything queued is this step's.
        SDL_Event event;
        while (SDL_PollEvent(&event) != 0) {
            handle(event, input);
        }
        return;
    }
    // The steps share the frame's span of SDL time evenly; the last takes the rest.
    ++stepsPumped_;
    // The last step ignores timestamps, so events stamped after the span's end are not left over.
    const bool last = stepsPumped_ >= stepsInFrame_;
    const uint64_t span = frameEndTicks_ - frameStartTicks_;
    // With a span of 100 to 130 and three steps, the first takes events up to 110 and the second
    // up to 120, so one stamped 115 goes to the second. The max avoids dividing by zero when the
    // frame was given no steps.
    const uint64_t until = frameStartTicks_ + span * static_cast<uint64_t>(stepsPumped_) /
                                                  static_cast<uint64_t>(std::max(stepsInFrame_, 1));
    // Stops at the first event that is too late, which keeps the queue's order. SDL's 32-bit
    // timestamps wrap, so the signed difference is compared: 0xFFFFFFF0 against 0x10 gives -32,
    // rightly earlier.
    while (nextPending_ < pending_.size() &&
           (last || static_cast<int32_t>(pending_[nextPending_].common.timestamp -
                                         static_cast<uint32_t>(until)) <= 0)) {
        handle(pending_[nextPending_++], input);
    }
}

Vec2 SdlEventSource::canvasFraction(Vec2 windowFraction) const {
    const PixelSize size = windowSize_ ? windowSize_() : PixelSize{};
    return CanvasFit::windowToCanvasFraction(windowFraction, static_cast<float>(size.width),
                                             static_cast<float>(size.height));
}

void SdlEventSource::handle(const SDL_Event& event, Input& input) {
    const PixelSize size = windowSize_ ? windowSize_() : PixelSize{};
    // Mouse events come in window coordinates and need dividing by the window's size, while finger
    // events already come as fractions and go straight to canvasFraction.
    auto fromWindowPoint = [&](int x, int y) {
        // A window without area would mean dividing by zero, so the pointer goes to the centre.
        if (size.width <= 0 || size.height <= 0) {
            return Vec2{0.5f, 0.5f};
        }
        return canvasFraction({static_cast<float>(x) / static_cast<float>(size.width),
                               static_cast<float>(y) / static_cast<float>(size.height)});
    };

    switch (event.type) {
        case SDL_QUIT:
            quitRequested_ = true;
            break;
        case SDL_WINDOWEVENT:
            handleWindowEvent(event, input);
            break;
        // SDL also turns touches into mouse events; the finger events below handle those.
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                input.pressPointer(fromWindowPoint(event.button.x, event.button.y));
            }
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                // Moved before the release, so the pointer rests where the button came up even if
                // no motion event came first.
                input.movePointer(fromWindowPoint(event.button.x, event.button.y));
                input.releasePointer();
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                input.movePointer(fromWindowPoint(event.motion.x, event.motion.y));
            }
            break;
        case SDL_FINGERDOWN:
            // The first finger owns the pointer until it lifts. Others are ignored, and one still
            // down at that moment does not take over, since only a new touch sets finger_.
            if (!fingerDown_) {
                fingerDown_ = true;
                finger_ = event.tfinger.fingerId;
                input.pressPointer(canvasFraction({event.tfinger.x, event.tfinger.y}));
            }
            break;
        case SDL_FINGERMOTION:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                input.movePointer(canvasFraction({event.tfinger.x, event.tfinger.y}));
            }
            break;
        case SDL_FINGERUP:
            if (fingerDown_ && event.tfinger.fingerId == finger_) {
                fingerDown_ = false;
                input.movePointer(canvasFraction({event.tfinger.x, event.tfinger.y}));
                input.releasePointer();
            }
            break;
        case SDL_KEYDOWN: {
            // SDL repeats key-down while a key is held; only the first counts as a press.
            if (event.key.repeat != 0) {
                break;
            }
            const SDL_Keycode key = event.key.keysym.sym;
            if (key >= SDLK_0 && key <= SDLK_9) {
                // The digit keycodes run in order, as do the Key values, so the offset carries
                // over: 7 gives Digit0 + 7.
                input.pressKey(static_cast<Key>(static_cast<int>(Key::Digit0) + (key - SDLK_0)));
            } else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
                input.pressKey(static_cast<Key>(static_cast<int>(Key::Digit1) + (key - SDLK_KP_1)));
            } else if (key == SDLK_KP_0) {
                // SDL places keypad 0 after keypad 9, so it cannot share the range above.
                input.pressKey(Key::Digit0);
            } else if (key == SDLK_SPACE) {
                spaceHeld_ = true;
                input.pressKey(Key::Space);
                // Space also acts as a pointer press at the middle of the window.
                input.pressPointer(canvasFraction({0.5f, 0.5f}));
            } else if (key == SDLK_HOME) {
                input.pressKey(Key::Home);
                input.sendAppEvent(AppEvent::HomeKey);
            }
            break;
        }
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            // Back is reported on release only; Escape going down records nothing.
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                input.releaseKey(Key::Back);
            } else if (key == SDLK_SPACE && spaceHeld_) {
                spaceHeld_ = false;
                input.releasePointer();
            }
            break;
        }
        default:
            break;
    }
}

void SdlEventSource::handleWindowEvent(const SDL_Event& event, Input& input) {
    switch (event.window.event) {
        // Window managers may repeat focus notices; the game hears each change once.
        case SDL_WINDOWEVENT_FOCUS_LOST:
            if (hasFocus_) {
                hasFocus_ = false;
                input.sendAppEvent(AppEvent::FocusLost);
            }
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (!hasFocus_) {
                hasFocus_ = true;
                input.sendAppEvent(AppEvent::FocusGained);
            }
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            if (!minimised_) {
                minimised_ = true;
                // Minimising is how a desktop player leaves, as the Home key is on a phone.
                input.sendAppEvent(AppEvent::HomeKey);
                // Sent after HomeKey, and the notices keep their order, so leaving is heard before
                // the pause.
                input.sendAppEvent(AppEvent::Paused);
            }
            break;
        // A window minimised from the maximised state comes back as maximised.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // A window can also be maximised or restored without having been minimised; Resumed is
            // sent only to match an earlier Paused.
            if (minimised_) {
                minimised_ = false;
                input.sendAppEvent(AppEvent::Resumed);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            // Closing the window sets the same flag as SDL_QUIT; nothing is sent to the game for
            // it.
            quitRequested_ = true;
            break;
        default:
            break;
    }
}

}  // namespace quenzo::engine

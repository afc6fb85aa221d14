#include "engine/input/SdlEventSource.h"

#include "engine/input/Input.h"
#include "engine/shared/CanvasFit.h"

#include <SDL.h>

namespace quenzo::engine {

void SdlEventSource::pumpEvents(World&, Input& input) {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        handle(event, input);
    }
}

Vec2 SdlEventSource::canvasFraction(Vec2 windowFraction) const {
    const PixelSize size = windowSize_ ? windowSize_() : PixelSize{};
    return CanvasFit::windowToCanvasFraction(windowFraction, static_cast<float>(size.width),
                                             static_cast<float>(size.height));
}

void SdlEventSource::handle(const SDL_Event& event, Input& input) {
    const PixelSize size = windowSize_ ? windowSize_() : PixelSize{};
    auto fromWindowPoint = [&](int x, int y) {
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
            if (event.key.repeat != 0) {
                break;
            }
            const SDL_Keycode key = event.key.keysym.sym;
            if (key >= SDLK_0 && key <= SDLK_9) {
                input.pressKey(static_cast<Key>(static_cast<int>(Key::Digit0) + (key - SDLK_0)));
            } else if (key >= SDLK_KP_1 && key <= SDLK_KP_9) {
                input.pressKey(static_cast<Key>(static_cast<int>(Key::Digit1) + (key - SDLK_KP_1)));
            } else if (key == SDLK_KP_0) {
                input.pressKey(Key::Digit0);
            } else if (key == SDLK_SPACE) {
                spaceHeld_ = true;
                input.pressKey(Key::Space);
                input.pressPointer(canvasFraction({0.5f, 0.5f}));
            } else if (key == SDLK_HOME) {
                input.pressKey(Key::Home);
                input.sendAppEvent(AppEvent::HomeKey);
            }
            break;
        }
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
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
                input.sendAppEvent(AppEvent::Paused);
            }
            break;
        // A window minimised from the maximised state comes back as maximised.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            if (minimised_) {
                minimised_ = false;
                input.sendAppEvent(AppEvent::Resumed);
            }
            break;
        case SDL_WINDOWEVENT_CLOSE:
            quitRequested_ = true;
            break;
        default:
            break;
    }
}

}  // namespace quenzo::engine

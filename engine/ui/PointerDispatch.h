// PointerDispatch: the frame's pointer handed to the button under it; the Engine's pointer phase.
//
// The Engine runs dispatch() once per frame in the event phase, after the event source fed the
// frame's input and before anything else looks at it. A press goes to the top-most thing under
// the pointer (CanvasStack: canvases by sortingOrder, then scene order; within a canvas the last
// drawn); when that is an interactable button (or lies inside one) the button shows its pressed
// look. The click comes on release, and only when the pointer is released over the same button:
// a press dragged off a button before release does nothing. Press and release in one frame (a
// script's tap) make a click at once. Nothing here filters the input: the play loop still sees
// every press, those on buttons included, except
// while a canvas that blocks the game's input is up (Canvas::blocksGameInput, an ad's creative):
// then the Engine withholds the frame's presses and keys from the game. click() is the script's
// `click NAME`: a tap at the button's centre, queued as a press and release on that very button
// for this frame's dispatch only when the button is what a tap there would reach; a button that
// another canvas, panel or card covers there is not pressed.
//
// State is per engine (this object); nothing is kept per process. Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/CanvasStack.h"

namespace quenzo::engine {

class Button;
class SceneObject;
class World;

class PointerDispatch {
public:
    // This frame's pointer as the input saw it.
    struct Pointer {
        bool pressed = false;  // went down this frame (Space's press does not count)
        bool held = false;     // still down at the end of the event phase
        Vec2 position;         // fractions of the canvas, (0, 0) top-left
    };

    void dispatch(World& world, const Pointer& pointer);

    struct Click {
        enum class Outcome { Queued, NotInteractable, OffScreen, Covered };
        Outcome outcome = Outcome::NotInteractable;
        // Covered: the top-most thing at the button's centre.
        const SceneObject* cover = nullptr;
    };
    // Queues a press and release on `button` for this frame's dispatch when a tap at its centre
    // would reach it; otherwise nothing is queued and the outcome says why.
    Click click(World& world, Button& button);

    // A canvas that keeps the input from the game is up (see Canvas::blocksGameInput).
    bool gameInputBlocked(const World& world) { return canvases_.gameInputBlocked(world); }

private:
    CanvasStack canvases_;
    Ref<Button> pressed_;
    Ref<Button> directed_;
};

}  // namespace quenzo::engine

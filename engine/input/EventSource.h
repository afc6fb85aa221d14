// EventSource: where a frame's outside events come from.
//
// The window backend (SDL) or the headless script player implements it; the Engine calls it at
// the start of every frame (a step of the game), after clearing the previous frame's input. It
// feeds `input` and tells the world about focus and pause changes. Main thread only.
#pragma once

namespace quenzo::engine {

class Input;
class World;

class EventSource {
public:
    virtual ~EventSource() = default;
    // A display frame begins that holds `steps` steps of the game (Engine::advance); pumpEvents
    // follows once per step. A source whose events carry their own times may share them out
    // over the steps; Engine::frame (one step) does not call it.
    virtual void beginFrame(int steps) { static_cast<void>(steps); }
    virtual void pumpEvents(World& world, Input& input) = 0;
};

}  // namespace quenzo::engine

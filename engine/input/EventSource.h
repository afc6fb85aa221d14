// EventSource: where a frame's outside events come from.
//
// The window backend (SDL) or the headless script player implements it; the Engine calls it at
// the start of every frame, after clearing the previous frame's input. It feeds `input` and tells
// the world about focus and pause changes. Main thread only.
#pragma once

namespace quenzo::engine {

class Input;
class World;

class EventSource {
public:
    virtual ~EventSource() = default;
    virtual void pumpEvents(World& world, Input& input) = 0;
};

}  // namespace quenzo::engine

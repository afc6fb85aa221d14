/*
 * Drives the engine through a recording's frames and answers its event pumps with what each frame
 * received. run() moves frame_ over the recorded times, while pumpEvents() moves next_ over the
 * shorter list of frames that received something; the two meet where an entry's number equals
 * frame_. That list must therefore be in ascending order.
 */
#include "app/RecordingPlayer.h"

#include "engine/input/Input.h"
#include "engine/runtime/Engine.h"

namespace quenzo {

void RecordingPlayer::run(engine::Engine& engine, const std::function<bool()>& stopRequested) {
    engine::EventSource* before = engine.eventSource();
    engine.setEventSource(this);
    engine.time().setFixedSteps(recording_.fixedSteps);
    next_ = 0;
    for (frame_ = 0; frame_ < recording_.frameSeconds.size(); ++frame_) {
        engine.frame(recording_.frameSeconds[frame_]);
        if (stopRequested && stopRequested()) {
            break;
        }
    }
    // The player is the event source only during the run; the engine gets its former one back
    // after an early stop too.
    engine.setEventSource(before);
}

void RecordingPlayer::pumpEvents(engine::World& world, engine::Input& input) {
    if (next_ >= recording_.frames.size() || recording_.frames[next_].number != frame_) {
        return;
    }
    const Recording::Frame& frame = recording_.frames[next_++];
    for (const engine::AppEvent event : frame.appEvents) {
        input.sendAppEvent(event);
    }
    if (frame.input) {
        applyInput(*frame.input, input);
    }
    for (const ScriptCommand& command : frame.commands) {
        actions_.apply(command, world, input);
    }
}

void RecordingPlayer::applyInput(const Recording::Input& recorded, engine::Input& input) {
    const engine::Vec2 position{recorded.x, recorded.y};
    if (recorded.pressed) {
        input.pressPointer(position);
    } else {
        input.movePointer(position);
    }
    // A tap that began and ended within one frame has pressed set and held clear: pressed above,
    // released here.
    if (!recorded.held) {
        input.releasePointer();
    }
    for (int key = 0; key < static_cast<int>(engine::Key::Count); ++key) {
        if ((recorded.keysPressed & (1u << key)) != 0) {
            input.pressKey(static_cast<engine::Key>(key));
        }
        if ((recorded.keysReleased & (1u << key)) != 0) {
            input.releaseKey(static_cast<engine::Key>(key));
        }
    }
}

}  // namespace quenzo

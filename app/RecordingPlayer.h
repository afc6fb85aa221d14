// RecordingPlayer: plays a recording back headless (--replay FILE).
//
// It is both the runner and the engine's only event source: it hands the engine each recorded
// frame (a step of the game) as one frame of its real time exactly, with the clock kind the
// recorded run had (fixed steps or measured), and feeds Input the pointer and keys and the
// application notices recorded for that frame, then carries out the frame's recorded script
// commands through the session's script player. Session sets the rest up from the recording before
// the first frame (seed, first scene, settings, preferences at start), so the replay writes the
// recorded run's trace and final state. The run ends after the last recorded frame, or earlier when
// `stopRequested` reads true (the game's own exit). Main thread only.
#pragma once

#include "app/Recording.h"
#include "app/Runner.h"
#include "app/ScriptPlayer.h"
#include "engine/input/EventSource.h"

#include <cstddef>

namespace quenzo {

class RecordingPlayer final : public Runner, public engine::EventSource {
public:
    // `actions` carries out the recorded script commands; it must outlive the player.
    RecordingPlayer(Recording recording, ScriptPlayer& actions)
        : recording_(std::move(recording)), actions_(actions) {}

    const Recording& recording() const { return recording_; }

    void run(engine::Engine& engine, const std::function<bool()>& stopRequested) override;
    void pumpEvents(engine::World& world, engine::Input& input) override;

private:
    static void applyInput(const Recording::Input& recorded, engine::Input& input);

    Recording recording_;
    ScriptPlayer& actions_;
    std::size_t frame_ = 0;
    // The next of the recording's frames that received something.
    std::size_t next_ = 0;
};

}  // namespace quenzo

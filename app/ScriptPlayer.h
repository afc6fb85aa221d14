// ScriptPlayer: carries out a script's commands as the frames' outside events.
//
// The headless runner installs it as the engine's event source. At the start of each frame it
// runs every command whose time has come (real time of the frame >= the command's time): taps,
// keys and clicks feed Input (a click acts as a tap at the button's centre would: a button that
// something covers there is not pressed, and the warning names what covers it), focus, pause,
// `home` and `return` go into Input as application notices (the Engine passes them on after the
// event phase; `home` warns when RunHooks has no home-key hook), `pref` writes through the
// preferences store, and `network` and `autoplay` go through RunHooks. After `quit` it runs nothing
// more and quitRequested() tells the runner to stop after this frame. A target missing at run time
// (no such button) is a warning, never an error. Main thread only.
#pragma once

#include "app/RunHooks.h"
#include "app/Script.h"
#include "engine/input/EventSource.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace quenzo {

class PreferenceStore;

class ScriptPlayer : public engine::EventSource {
public:
    ScriptPlayer(const Script& script, PreferenceStore& store, const RunHooks& hooks);

    void pumpEvents(engine::World& engine, engine::Input& input) override;

    bool quitRequested() const { return quitRequested_; }

    // Carries out one command now, whatever its time (a replay's recorded click, pref, network).
    void apply(const ScriptCommand& command, engine::World& engine, engine::Input& input);
    // Called after each command the script carries out (the recorder keeps some of them).
    void setCommandObserver(std::function<void(const ScriptCommand&)> observer) {
        observer_ = std::move(observer);
    }

private:
    struct Applier;

    std::vector<ScriptCommand> commands_;
    std::size_t next_ = 0;
    PreferenceStore& store_;
    const RunHooks& hooks_;
    bool quitRequested_ = false;
    std::function<void(const ScriptCommand&)> observer_;
};

}  // namespace quenzo

// Session: one run of the game, from set-up to the trace's final "state" line.
//
// main parses the command line, then calls prepare(), which does every check that can refuse the
// run (the script, the scene name, the data folder, the trace file) before anything runs, and
// sets up the engine, the scenes, the trace and the run's services. run() loads
// the first scene, lets the runner drive the frames, and writes the state line (also after a
// script's `quit`). Log lines go to the trace as `log` lines from the moment the trace is open.
//
// The run's services, provided to the engine by RunServices in its order (the engine destroys
// them in reverse, after the scene objects): Settings, engine::System, engine::Fonts,
// PreferenceStore (flushed at every frame's end), engine::HttpClient (pumped every frame), then
// the local SDK services (LocalServices.h).
//
// With --record or --replay, RunRecording changes the set-up where a recording does: with
// --replay the recording takes the place of the seed, the first scene, the settings file, the
// data folder's preferences and state files and the script, and replayRunner() is the runner.
// Main thread.
#pragma once

#include "app/Options.h"
#include "app/RunHooks.h"
#include "app/Script.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quenzo {

namespace engine {
class Engine;
}  // namespace engine
class DesktopHost;
class PreferenceStore;
class Runner;
class RunRecording;
class RunServices;
class ScriptPlayer;

class Session {
public:
    // Either a session ready to run or why the run is refused.
    struct Prepared {
        std::unique_ptr<Session> session;
        std::string error;
    };

    // `hooks` must outlive the session.
    static Prepared prepare(const Options& options, const RunHooks& hooks);

    // The data folder when --data-dir is not given: $XDG_DATA_HOME/quenzo, else
    // ~/.local/share/quenzo; none when neither variable is set.
    static std::optional<std::filesystem::path> defaultDataFolder();

    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    engine::Engine& engine() { return *engine_; }
    PreferenceStore& store();
    DesktopHost& host();

    // With --replay: the runner that plays the recording back; otherwise null.
    Runner* replayRunner();

    void run(Runner& runner);

    // run() in its three parts, for a runner that cannot block (the browser calls each frame
    // itself): start() loads the first scene and takes the default font (waiting for its bake),
    // stopRequested() says when the frames should end, finish() writes what the run leaves
    // behind. run() is start, the runner, finish.
    void start();
    bool stopRequested();
    void finish();

private:
    Session(const Options& options, const RunHooks& hooks);

    void writeStateLine();
    void stopTracing();

    Options options_;
    const RunHooks& hooks_;
    int logObserver_ = 0;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<ScriptPlayer> player_;
    std::unique_ptr<RunRecording> recording_;
    std::unique_ptr<RunServices> services_;
};

}  // namespace quenzo

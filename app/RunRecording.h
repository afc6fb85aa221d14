// RunRecording: what --record and --replay add to a run's set-up; Session::prepare calls it at
// each step that a recording changes.
//
// With --replay the recording takes the place of the seed, the first scene, the settings file,
// the preferences in the data folder (replaced by the recorded ones before anything runs), the
// data folder's state files and the script, and its player is the runner. With --record a
// RecordingWriter around the script player writes where the run started (seed, scene, settings
// file, preferences, state files) and then every frame's input and every command. Without
// either, each step does what a plain run does. Main thread.
#pragma once

#include "app/Options.h"
#include "app/Recording.h"
#include "app/Script.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace quenzo {

namespace engine {
class Engine;
}  // namespace engine
struct Settings;
class PreferenceStore;
class RecordingPlayer;
class RecordingWriter;
class Runner;
class ScriptPlayer;

class RunRecording {
public:
    // Reads the --replay file, if any, and puts its seed and scene into `options` (a replay
    // runs headless); null with `error` set when the file is refused.
    static std::unique_ptr<RunRecording> open(Options& options, std::string& error);
    ~RunRecording();
    RunRecording(const RunRecording&) = delete;
    RunRecording& operator=(const RunRecording&) = delete;

    // Why the script cannot be recorded (the bot's taps are not, so it would not replay); none
    // when it can or nothing is recorded.
    std::optional<std::string> refusalOf(const Script& script) const;

    // The run's settings: the recorded ones on a replay, the settings file's otherwise.
    Settings settings() const;

    // Just after the store opens: a replay puts the recorded preferences in place of the
    // store's; a recording keeps what the store starts with.
    void startFrom(PreferenceStore& store);

    // Before the services read them: a replay puts the recorded state files in the data folder.
    void restoreStateFiles(const std::filesystem::path& dataFolder) const;

    // Once the services and the script player are there: the recorder goes round the player as
    // the engine's event source, or the replay's player is made. The error when the recording
    // file cannot be written.
    std::optional<std::string> attach(engine::Engine& engine, ScriptPlayer& player,
                                      const std::filesystem::path& dataFolder);

    // With --replay: the runner that plays the recording back; otherwise null.
    Runner* replayRunner();

    // Writes the rest of the recording; false when it could not all be written.
    bool finish();

private:
    RunRecording(const Options& options, std::optional<Recording> recording);

    Options options_;
    std::optional<Recording> recording_;
    std::string startingPrefs_;
    std::unique_ptr<RecordingWriter> recorder_;
    std::unique_ptr<RecordingPlayer> replay_;
};

}  // namespace quenzo

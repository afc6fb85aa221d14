// RecordingWriter: writes a run's recording (--record FILE) as the frames go by.
//
// The engine pumps its event source once per step of the game (Engine::advance), so a frame
// below is a step: every one lasts Time::kStepSeconds, whatever the display's rate, and a
// window run replays headless step by step.
//
// Session installs it as the engine's event source around the script player; in a window run the
// window's events come before it, so each frame it sees the input of both. After the inner source
// it writes the frame's real time (engine::Time::frameSeconds), when something was pressed or the
// pointer moved or came up the frame's pointer and keys, and the frame's application notices
// (focus, pause, Home key: Input::appEvents), before the pointer dispatch and any
// full-screen layer take them. The header (seed, scene, clock, settings, preferences and state
// files at start)
// goes out with the first frame, when the runner has set the clock. Each line is formatted into a
// fixed buffer and written to a buffered stream, so a frame allocates nothing. finish() writes
// the closing "end" line; a file without it reads as cut short. Main thread only.
//
// The text format (Recording::kVersion 1), one item a line:
//
//   quenzo-recording 1
//   seed 7
//   scene FirstScene
//   clock fixed                  (or "measured": a window run)
//   settings none                (no settings file: the defaults) or "settings N NAME": the file
//                                 the run read its settings from, N bytes long, whose bytes follow
//                                 on the next line, then a newline
//   prefs {"BestScore":3}        (the store at start, one JSON object)
//   file 33 messaging_token      (a data folder's state file as the services started from it,
//                                 33 bytes long, whose bytes follow on the next line, then a
//                                 newline; one item for each of LocalServices::kStateFiles there)
//   f 0 0x1.1111111111111p-6     (frame 0 lasted this many seconds, a hexadecimal double)
//   i 0 1 1 0x1p-1 0x1.8p-1 0 0  (frame 0's input: pressed, held, x, y, keys pressed and
//                                 released as bit masks over engine::Key; only on frames where
//                                 something was pressed or the pointer moved or came up)
//   e 0 home                     (frame 0's application notices, one a line in their order:
//                                 focus-lost, focus-gained, paused, resumed, home)
//   s 0 3 click PlayButton       (a script command carried out in frame 0, from the script's
//                                 line 3, as the script writes it: click NAME, pref KEY TYPE
//                                 VALUE or network on|off; they act on the world directly)
//   end 1                        (the number of frames; a file without it was cut short)
//
// A replay reads files of up to Recording::kMaxBytes (some 40 million frames, a week at 60 fps).
//
// Not covered, so a run that depends on them does not replay exactly: the autoplay bot (Session
// refuses to record a script with `autoplay`, the command line --autoplay), and every answer from
// outside the frame loop: HTTP bodies and status, the timing of transfers and of worker tasks
// (image and video decoding, the remote configuration's dependency check), and the data folder's
// other files (downloaded caches). A run that reaches the network or those files replays only as
// far as they answer the same in the same frames. The simulated ad network draws from the run's
// seed, so its answers replay.
#pragma once

#include "app/Recording.h"
#include "engine/input/EventSource.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace quenzo {

class RecordingWriter final : public engine::EventSource {
public:
    struct Header {
        uint64_t seed = 1;
        std::string scene;
        std::optional<std::string> settingsText;
        std::string settingsName;
        std::string prefsJson;
        std::vector<std::pair<std::string, std::string>> files;
    };

    // Null when the file cannot be written.
    static std::unique_ptr<RecordingWriter> open(const std::filesystem::path& file, Header header,
                                                 engine::EventSource* inner);

    void beginFrame(int steps) override {
        if (inner_ != nullptr) {
            inner_->beginFrame(steps);
        }
    }
    void pumpEvents(engine::World& world, engine::Input& input) override;
    // Writes a script command the recording keeps (Recording::keeps) into the current frame.
    void writeCommand(const ScriptCommand& command);

    // Writes the "end" line and closes the file; false when a write failed along the way.
    bool finish();

private:
    RecordingWriter(Header header, engine::EventSource* inner)
        : header_(std::move(header)), inner_(inner) {}

    void writeHeader(bool fixedSteps);
    void writeLine(const char* data, std::size_t size) { out_.write(data, std::streamsize(size)); }

    std::ofstream out_;
    Header header_;
    engine::EventSource* inner_;
    uint64_t frames_ = 0;
    Recording::Input last_;
    bool finished_ = false;
};

}  // namespace quenzo

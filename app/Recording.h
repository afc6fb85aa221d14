// Recording: a recorded run, as RecordingWriter wrote it and RecordingPlayer plays it back.
//
// A recording keeps what the run received from outside, so that a headless replay gives the same
// trace and the same final state: the seed, the first scene, whether the frame clock was fixed
// steps (headless) or measured (window), the settings file's bytes, the preferences at start,
// and for every frame the real time it lasted and the pointer and keys as the engine's event
// phase left them. The text format, version 1, one item a line:
//
//   quenzo-recording 1
//   seed 7
//   scene FirstScene
//   clock fixed                  (or "measured": a window run)
//   settings none                (no settings file: the defaults) or "settings N NAME": the file
//                                 the run read its settings from, N bytes long, whose bytes follow
//                                 on the next line, then a newline
//   prefs {"BestScore":3}        (the store at start, one JSON object)
//   f 0 0x1.1111111111111p-6     (frame 0 lasted this many seconds, a hexadecimal double)
//   i 0 1 1 0x1p-1 0x1.8p-1 0 0  (frame 0's input: pressed, held, x, y, keys pressed and
//                                 released as bit masks over engine::Key; only on frames where
//                                 something was pressed or the pointer moved or came up)
//   end 1                        (the number of frames; a file without it was cut short)
//
// Not covered yet, so a run that depends on them does not replay exactly: focus and pause
// changes (a window losing focus, a script's `focus`, `pause`, `home`, `return`), a script's
// `click NAME`, `pref`, `network` and `autoplay`, the autoplay bot's taps, and every answer from
// outside the frame loop (HTTP bodies, the timing of transfers and worker tasks, ad network
// draws). load() refuses a damaged or truncated file with the line and what is wrong.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenzo {

struct LoadedRecording;

struct Recording {
    static constexpr int kVersion = 1;

    struct Input {
        bool pressed = false;
        bool held = false;
        float x = 0.5f;
        float y = 0.5f;
        uint32_t keysPressed = 0;
        uint32_t keysReleased = 0;
    };
    struct Frame {
        double seconds = 0.0;
        std::optional<Input> input;
    };

    uint64_t seed = 1;
    std::string scene;
    bool fixedSteps = true;
    std::optional<std::string> settingsText;
    std::string settingsName;
    std::string prefsJson = "{}";
    std::vector<Frame> frames;

    static LoadedRecording load(const std::filesystem::path& file);
    static LoadedRecording parse(const std::string& text);
};

// Either a recording or why it was refused ("line N: what is wrong").
struct LoadedRecording {
    std::optional<Recording> recording;
    std::string error;
};

}  // namespace quenzo

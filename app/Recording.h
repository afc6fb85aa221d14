// Recording: a recorded run, as RecordingWriter wrote it and RecordingPlayer plays it back.
//
// A recording keeps what the run received from outside, so that a headless replay gives the same
// trace and the same final state: the seed, the first scene, whether the frame clock was fixed
// steps (headless) or measured (window), the settings file's bytes, the preferences and the data
// folder's state files at start,
// and for every frame the real time it lasted, the pointer and keys as the engine's event phase
// left them, the application notices (focus, pause, Home key) in their order, and the script's
// commands that act on the world directly (click NAME, pref, network). The text format,
// what it covers and what it does not: RecordingWriter.h. load() refuses a damaged or truncated
// file with the line and what is wrong, and one that is no regular file or is over kMaxBytes.
#pragma once

#include "app/Script.h"
#include "engine/input/Input.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quenzo {

struct LoadedRecording;

struct Recording {
    static constexpr int kVersion = 1;
    // A larger file is refused before it is read (about 40 million frames).
    static constexpr std::size_t kMaxBytes = std::size_t{1} << 30;

    struct Input {
        bool pressed = false;
        bool held = false;
        float x = 0.5f;
        float y = 0.5f;
        uint32_t keysPressed = 0;
        uint32_t keysReleased = 0;
    };
    // What a frame received besides its time; kept only for frames that received something.
    struct Frame {
        uint64_t number = 0;
        std::optional<Input> input;
        std::vector<engine::AppEvent> appEvents;
        // The script's clicks, preference writes and network switches carried out in the frame,
        // in their order (their times are of no use to a replay: it goes by frames).
        std::vector<ScriptCommand> commands;
    };

    // The script commands a recording keeps as they are: those that act on the world without
    // going through Input (click NAME, pref, network).
    static bool keeps(const script::Action& action);

    // "focus-lost", "focus-gained", "paused", "resumed", "home".
    static const char* appEventName(engine::AppEvent event);
    static std::optional<engine::AppEvent> appEventFromName(std::string_view name);

    uint64_t seed = 1;
    std::string scene;
    bool fixedSteps = true;
    std::optional<std::string> settingsText;
    std::string settingsName;
    std::string prefsJson = "{}";
    // The data folder's state files as the services started from them (LocalServices::kStateFiles
    // present at start): name and bytes.
    std::vector<std::pair<std::string, std::string>> files;
    // Every frame's real time, in seconds.
    std::vector<double> frameSeconds;
    // The frames that received input, notices or commands, in their order (most receive
    // nothing, so a long recording costs little more than its times).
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

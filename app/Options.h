// Options: what the command line asked for, checked and with the defaults filled in.
//
// CommandLine::parse produces it; main and the runners read it. Some options are accepted
// before the parts that serve them exist (the autoplay bot, window screenshots), so that
// scripts and tests can be written against the final command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quenzo {

struct Options {
    // Without --headless the game opens a window.
    bool headless = false;

    // How long a run lasts: a number of frames or of seconds (virtual time headless, real time
    // in a window). With neither, a headless run lasts kDefaultSeconds and a window stays open
    // until it is closed.
    static constexpr double kDefaultSeconds = 10.0;
    std::optional<uint64_t> frames;
    std::optional<double> seconds;
    int fps = 60;
    // The game plays the same from here up: the same taps give the same game. Below it a frame
    // spans so much game time that the ring is dropped from elsewhere (25 fps and below), a ring
    // can end the game by itself (4 fps) or the frame clamp slows game time (3 fps and below).
    static constexpr int kMinimumFps = 30;

    // The game's random source; a fixed seed gives the same run every time.
    std::optional<uint64_t> seed;

    // Where the preferences store and other persistent files live; none: the desktop's data
    // folder ($XDG_DATA_HOME/quenzo or ~/.local/share/quenzo).
    std::optional<std::filesystem::path> dataDir;
    std::optional<std::filesystem::path> settingsFile;
    std::optional<std::filesystem::path> scriptFile;
    std::optional<std::filesystem::path> traceFile;
    // Write what the run received to this file (Recording.h), or play such a file back headless
    // in place of the seed, scene, settings, starting preferences, script and clock.
    std::optional<std::filesystem::path> recordFile;
    std::optional<std::filesystem::path> replayFile;
    std::string scene = "FirstScene";

    // The console shows warnings and errors; with verbose every line (the trace keeps all).
    bool verbose = false;

    // The bot that taps when the ring is over the stick, and how far off its timing may be.
    bool autoplay = false;
    double botErrorSeconds = 0.0;

    // Window mode: save what the window shows at these real times, in order. With one time the
    // picture goes to screenshotFile; with several, the Nth to its name with "-N" before the
    // extension (shot-1.png, shot-2.png), so moving pictures can be compared within one run.
    std::optional<std::filesystem::path> screenshotFile;
    std::vector<double> screenshotAtSeconds;

    // Window mode: write each frame's end (Unix seconds) and its working time (ms, without the
    // wait for the next refresh) to this file when the run ends, for the benchmarks.
    std::optional<std::filesystem::path> frameTimesFile;
};

}  // namespace quenzo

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
    // The display's frames per second (a virtual clock headless); the game runs its own fixed
    // steps at any of them, so the same taps give the same game.
    int fps = 60;
    static constexpr int kMinimumFps = 1;
    static constexpr int kMaximumFps = 1000;

    // The game's random source; a fixed seed gives the same run every time.
    std::optional<uint64_t> seed;
    static constexpr uint64_t kDefaultSeed = 1;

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
    // Instead of a uniform error up to botErrorSeconds: a Gaussian one of this standard
    // deviation, as a player's taps spread.
    std::optional<double> botSigmaSeconds;

    // Window mode: save what the window shows at these real times, in order. With one time the
    // picture goes to screenshotFile; with several, the Nth to its name with "-N" before the
    // extension (shot-1.png, shot-2.png), so moving pictures can be compared within one run.
    std::optional<std::filesystem::path> screenshotFile;
    std::vector<double> screenshotAtSeconds;

    // Window mode: the game's clock runs this many times as fast as the real one (a long game
    // seen in a short while; a headless clock is virtual and as fast as the CPU anyway).
    double speed = 1.0;
    static constexpr double kFastestSpeed = 20.0;

    // Window mode: write each frame's end (Unix seconds) and its working time (ms, without the
    // wait for the next refresh) to this file when the run ends, for the benchmarks.
    std::optional<std::filesystem::path> frameTimesFile;
};

}  // namespace quenzo

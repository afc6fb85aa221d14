#include "app/CommandLine.h"

#include <fmt/format.h>
#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace quenzo {

namespace {

// Range checks let "nan" through (every comparison with it is false).
const CLI::Validator kFinite(
    [](std::string& text) -> std::string {
        double value = 0.0;
        if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value)) {
            return "'" + text + "' is not a finite number";
        }
        return {};
    },
    "FINITE");

// No run is longer than this much virtual time (about 31 years), so a frame count made from it
// always fits and every run ends.
constexpr double kLongestSeconds = 1e9;
constexpr uint64_t kMostFrames = 1'000'000'000'000;

// CLI11 reads a whole number too large for its type as the largest one; refuse it instead.
CLI::Validator wholeNumberUpTo(uint64_t most) {
    return CLI::Validator(
        [most](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [position, error] = std::from_chars(text.data(), end, value);
            if (error != std::errc() || position != end || value > most) {
                return "'" + text + "' is not a whole number from 0 to " + std::to_string(most);
            }
            return {};
        },
        "UINT");
}

// CLI11's own sign checks quote their range up to the largest double, in full.
enum class Bound { AboveZero, ZeroOrMore };

CLI::Validator lowerBound(Bound bound) {
    return CLI::Validator(
        [bound](std::string& text) -> std::string {
            double value = 0.0;
            if (!CLI::detail::lexical_cast(text, value)) {
                return "'" + text + "' is not a number";
            }
            if (bound == Bound::AboveZero ? value > 0.0 : value >= 0.0) {
                return {};
            }
            return "value " + text +
                   (bound == Bound::AboveZero ? " is not above 0" : " is below 0");
        },
        bound == Bound::AboveZero ? "POSITIVE" : "NONNEGATIVE");
}

// Beside a lower bound, so a value below both reads as one complaint.
CLI::Validator atMost(double most) {
    return CLI::Validator(
        [most](std::string& text) -> std::string {
            double value = 0.0;
            if (CLI::detail::lexical_cast(text, value) && value > most) {
                return fmt::format("value {} is above {}", text, most);
            }
            return {};
        },
        "MAX");
}

const CLI::Validator kPositive = lowerBound(Bound::AboveZero);
const CLI::Validator kNonNegative = lowerBound(Bound::ZeroOrMore);

}  // namespace

CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    Options options;
    CLI::App app("Quenzo: a one-tap arcade game. Without --headless it opens a window.", "quenzo");

    app.add_flag("--headless", options.headless, "Run without a window on a virtual clock");
    auto* frames = app.add_option("--frames", options.frames, "Run this many frames, then stop")
                       ->check(wholeNumberUpTo(kMostFrames) & kPositive);
    auto* seconds = app.add_option("--seconds", options.seconds,
                                   "Run this many seconds (virtual time when headless)")
                        ->check(kFinite & kPositive & atMost(kLongestSeconds));
    frames->excludes(seconds);
    app.add_option("--fps", options.fps, "Frames per second of the virtual clock")
        ->check(CLI::Range(Options::kMinimumFps, Options::kMaximumFps))
        ->capture_default_str();
    auto* seed = app.add_option("--seed", options.seed, "Seed of the game's random source")
                     ->check(wholeNumberUpTo(std::numeric_limits<uint64_t>::max()));
    auto* dataDir = app.add_option("--data-dir", options.dataDir,
                                   "Folder of the preferences and other saved data");
    auto* settings = app.add_option("--settings", options.settingsFile, "Settings file (JSON)");
    auto* script =
        app.add_option("--script", options.scriptFile, "Timed input commands, one a line");
    app.add_option("--trace", options.traceFile, "Write the run's trace (JSON lines) here");
    auto* scene = app.add_option("--scene", options.scene, "Scene to start in");
    auto* record =
        app.add_option("--record", options.recordFile, "Record what the run receives to this file");
    auto* replay = app.add_option("--replay", options.replayFile,
                                  "Play a recording back headless (needs --data-dir, whose "
                                  "preferences and state files it replaces with the recorded "
                                  "ones)");
    replay->excludes(record);
    replay->excludes(scene);
    app.add_flag("--verbose", options.verbose,
                 "Show every log line on the console, not only warnings and errors");
    auto* autoplay = app.add_flag("--autoplay", options.autoplay, "Let the bot play");
    auto* botError = app.add_option("--bot-error", options.botErrorSeconds,
                                    "Largest timing error of the bot's taps, in seconds")
                         ->check(kFinite & kNonNegative)
                         ->capture_default_str();
    app.add_option("--bot-sigma", options.botSigmaSeconds,
                   "A Gaussian timing error of the bot's taps instead, of this standard "
                   "deviation in seconds")
        ->check(kFinite & kNonNegative & atMost(1.0))
        ->excludes(botError);
    auto* screenshot = app.add_option("--screenshot", options.screenshotFile,
                                      "Save what the window shows to this PNG file");
    auto* at = app.add_option("--at", options.screenshotAtSeconds,
                              "Real time of the screenshot, in seconds; several times give "
                              "FILE-1, FILE-2, ...")
                   ->check(kFinite & kNonNegative);
    screenshot->needs(at);
    at->needs(screenshot);
    auto* speed = app.add_option("--speed", options.speed,
                                 "Window mode: run the game's clock this many times as fast as "
                                 "the real one")
                      ->check(kFinite & kPositive & atMost(Options::kFastestSpeed));
    auto* frameTimes = app.add_option("--frame-times", options.frameTimesFile,
                                      "Window mode: write every frame's time to this file");

    // The recording brings its own; the bot's taps are not recorded yet.
    for (CLI::Option* option : {seed, settings, script, autoplay}) {
        replay->excludes(option);
    }
    record->excludes(autoplay);
    replay->needs(dataDir);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, kUsageError,
                std::string(error.what()) + "\nRun with --help for more information."};
    }

    if (options.headless && options.screenshotFile) {
        return {std::nullopt, kUsageError, "--screenshot needs a window; drop --headless"};
    }
    if (options.headless && speed->count() > 0) {
        return {std::nullopt, kUsageError, "--speed needs a window; drop --headless"};
    }
    if (options.headless && frameTimes->count() > 0) {
        return {std::nullopt, kUsageError, "--frame-times needs a window; drop --headless"};
    }
    if (options.replayFile) {
        if (options.frames || options.seconds || frameTimes->count() > 0 ||
            options.screenshotFile) {
            return {std::nullopt, kUsageError,
                    "--replay runs the recorded frames headless; drop --frames, --seconds, "
                    "--screenshot and --frame-times"};
        }
        options.headless = true;
    }
    return {std::move(options), 0, {}};
}

}  // namespace quenzo

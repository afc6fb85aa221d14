/*
 * Declares the command-line options on a CLI11 app and binds them to the fields of one Options
 * object, which parsing fills in. Two validator factories check an option's raw text before it is
 * converted, so a refusal can quote what was typed. Pairwise rules (excludes, needs) are stated on
 * the option handles and enforced during app.parse(). Rules that depend on --headless or --replay
 * come after it, once the values are known. The outcome is either the filled Options or an exit
 * code with a message.
 */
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

// No run is longer than this much virtual time (about 31 years), so a frame count made from it
// always fits and every run ends.
constexpr double kLongestSeconds = 1e9;
// Matches the longest run at the highest --fps: 1e9 seconds at 1000 frames per second is 1e12
// frames.
constexpr uint64_t kMostFrames = 1'000'000'000'000;

// One check per option, so that a refusal is one plain sentence. The validators carry no
// description: --help says each option's range in its own text.

// CLI11 reads a whole number too large for its type as the largest one; refuse it instead.
CLI::Validator wholeNumber(uint64_t least, uint64_t most) {
    // CLI11 takes an empty string from a validator as a pass and anything else as the error text.
    // The bounds are captured by value because the validator outlives this call.
    return CLI::Validator(
        [least, most](std::string& text) -> std::string {
            uint64_t value = 0;
            const char* end = text.data() + text.size();
            auto [position, error] = std::from_chars(text.data(), end, value);
            // from_chars skips no spaces, takes no sign for an unsigned type and stops at the
            // first character that is not a digit. So "60fps" fails because position is short of
            // end, "-1" and an empty text fail with an error, and 18446744073709551616 is reported
            // as out of range rather than clamped.
            if (error != std::errc() || position != end || value < least || value > most) {
                return fmt::format("'{}' is not a whole number from {} to {}", text, least, most);
            }
            return {};
        },
        "");
}

enum class Lower { AboveZero, ZeroOrMore };

// A finite number with a lower bound and at most `most` (range checks alone let "nan" through:
// every comparison with it is false).
CLI::Validator number(Lower lower, double most = std::numeric_limits<double>::max()) {
    // The tests run from general to specific: the text must first be a finite number, then meet
    // the lower bound, then the upper one. With AboveZero, "0" is refused, while ZeroOrMore lets
    // it pass.
    return CLI::Validator(
        [lower, most](std::string& text) -> std::string {
            double value = 0.0;
            // isfinite also turns away "inf", which the upper bound would otherwise report as too
            // large.
            if (!CLI::detail::lexical_cast(text, value) || !std::isfinite(value)) {
                return "'" + text + "' is not a number";
            }
            if (lower == Lower::AboveZero && value <= 0.0) {
                return "'" + text + "' is not above 0";
            }
            if (lower == Lower::ZeroOrMore && value < 0.0) {
                return "'" + text + "' is below 0";
            }
            if (value > most) {
                return fmt::format("'{}' is above {}", text, most);
            }
            return {};
        },
        "");
}

}  // namespace

// Builds the whole option set on each call, so nothing carries over from one parse to the next.
// CLI11's parse exceptions are caught here and become a Result. A Result without options means the
// caller must stop.
CommandLine::Result CommandLine::parse(int argc, const char* const* argv) {
    // Declared before app, which keeps references to these fields and writes through them. A field
    // whose option is not given keeps its default, and an optional one stays empty, which is how
    // the code below tells "not given" apart.
    Options options;
    CLI::App app("Quenzo: a one-tap arcade game. Without --headless it opens a window.", "quenzo");

    app.add_flag("--headless", options.headless, "Run without a window on a virtual clock");
    auto* frames =
        app.add_option("--frames", options.frames,
                       fmt::format("Run this many frames (1 to {}), then stop", kMostFrames))
            ->type_name("N")
            ->check(wholeNumber(1, kMostFrames));
    auto* seconds = app.add_option("--seconds", options.seconds,
                                   fmt::format("Run this many seconds, above 0 and up to {} "
                                               "(virtual time when headless)",
                                               kLongestSeconds))
                        ->type_name("S")
                        ->check(number(Lower::AboveZero, kLongestSeconds));
    // CLI11 records an exclusion on both options, so stating it from one side is enough.
    frames->excludes(seconds);
    // capture_default_str() puts the field's present value into --help, so the default shown comes
    // from Options and cannot drift from it.
    app.add_option("--fps", options.fps,
                   fmt::format("Frames per second of the virtual clock ({} to {})",
                               Options::kMinimumFps, Options::kMaximumFps))
        ->type_name("N")
        ->check(wholeNumber(Options::kMinimumFps, Options::kMaximumFps))
        ->capture_default_str();
    auto* seed = app.add_option("--seed", options.seed,
                                fmt::format("Seed of the game's random source (0 to {})",
                                            std::numeric_limits<uint64_t>::max()))
                     ->type_name("N")
                     ->check(wholeNumber(0, std::numeric_limits<uint64_t>::max()));
    // The handle is kept because --replay needs this option, as set further down.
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
    auto* botError =
        app.add_option("--bot-error", options.botErrorSeconds,
                       "Largest timing error of the bot's taps, in seconds (0 or more)")
            ->type_name("S")
            ->check(number(Lower::ZeroOrMore))
            ->capture_default_str();
    app.add_option("--bot-sigma", options.botSigmaSeconds,
                   "A Gaussian timing error of the bot's taps instead, of this standard "
                   "deviation in seconds (0 to 1)")
        ->type_name("S")
        ->check(number(Lower::ZeroOrMore, 1.0))
        ->excludes(botError);
    auto* screenshot = app.add_option("--screenshot", options.screenshotFile,
                                      "Save what the window shows to this PNG file");
    // The field is a vector, so --at may be repeated, and the validator sees the values one at a
    // time.
    auto* at = app.add_option("--at", options.screenshotAtSeconds,
                              "Real time of the screenshot, in seconds (0 or more); several "
                              "times give FILE-1, FILE-2, ...")
                   ->type_name("S")
                   ->check(number(Lower::ZeroOrMore));
    // Stated both ways because needs() works in one direction: a file without a time is refused,
    // and so is a time without a file.
    screenshot->needs(at);
    at->needs(screenshot);
    auto* speed = app.add_option("--speed", options.speed,
                                 fmt::format("Window mode: run the game's clock this many times "
                                             "as fast as the real one (above 0, up to {})",
                                             Options::kFastestSpeed))
                      ->type_name("X")
                      ->check(number(Lower::AboveZero, Options::kFastestSpeed));
    auto* frameTimes = app.add_option(
        "--frame-times", options.frameTimesFile,
        "Window mode: write each frame's end and its working time (without the wait for "
        "the next refresh, so not the interval between frames) to this file");

    // The recording brings its own; the bot's taps are not recorded yet.
    for (CLI::Option* option : {seed, settings, script, autoplay}) {
        // With --record and --scene excluded above, this makes six options that cannot stand
        // beside --replay.
        replay->excludes(option);
    }
    record->excludes(autoplay);
    // Without this, a replay would fall back to the desktop's own data folder and overwrite the
    // player's preferences there.
    replay->needs(dataDir);

    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it has to be caught first. In the other order
        // --help would come back as a usage error.
        return {std::nullopt, 0, app.help()};
    } catch (const CLI::ParseError& error) {
        return {std::nullopt, kUsageError,
                std::string(error.what()) + "\nRun with --help for more information."};
    }

    // --headless is a plain flag that may be absent or come after the other options, so these
    // pairs are tested once parsing is done.
    if (options.headless && options.screenshotFile) {
        return {std::nullopt, kUsageError, "--screenshot needs a window; drop --headless"};
    }
    // speed is a plain double with a default of 1, so its value cannot show whether it was given.
    // count() can, and "--headless --speed 1" is refused too.
    if (options.headless && speed->count() > 0) {
        return {std::nullopt, kUsageError, "--speed needs a window; drop --headless"};
    }
    if (options.headless && frameTimes->count() > 0) {
        return {std::nullopt, kUsageError, "--frame-times needs a window; drop --headless"};
    }
    if (options.replayFile) {
        // The length of a replay comes from the recording, so a limit given here would contradict
        // it.
        if (options.frames || options.seconds || frameTimes->count() > 0 ||
            options.screenshotFile) {
            return {std::nullopt, kUsageError,
                    "--replay runs the recorded frames headless; drop --frames, --seconds, "
                    "--screenshot and --frame-times"};
        }
        // Set on the caller's behalf: --replay alone is enough to get a headless run.
        options.headless = true;
    }
    return {std::move(options), 0, {}};
}

}  // namespace quenzo

/*
 * Runs the game program headless as a separate process and judges it by its exit code, its error
 * output and the trace it leaves as JSON lines. A test writes its script or settings into a
 * scratch home, passes the paths as options, then reads the trace back, where the final state line
 * sums up the run. The trace and the preference store sit at fixed paths in the fixture, so a
 * later run in the same test replaces the first and inherits the second. Tests that need
 * independent runs must change those paths or delete the data folder in between.
 */
#include "tests/app/QuenzoProcess.h"

#include "app/Options.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>

#include <fstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::readTrace;
using test::runQuenzo;

// A temp home with a script, a trace and a data folder of its own.
class RunnerEndToEnd : public testing::Test {
protected:
    // The stream is a temporary that closes at the end of its statement, so the text is on disk
    // before the path goes to a process. Writing the same name again replaces the old text, which
    // the loops over settings rely on.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(home / name) << text;
        return (home / name).string();
    }
    // Reads dataDir and trace at the moment of the call, so a test that reassigns them redirects
    // its next run. The extra options come after the fixed ones.
    std::vector<std::string> headless(std::vector<std::string> more = {}) {
        std::vector<std::string> arguments{"--headless", "--data-dir", dataDir, "--trace", trace};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return arguments;
    }
    // Reads the trace from disk again on each call, so the lines are those of the latest run.
    std::vector<json> linesOfType(const std::string& type) {
        return test::linesOfType(readTrace(trace), type);
    }

    // Must stay declared before dataDir and trace, whose initialisers build their paths from it.
    test::ScratchFolder home;
    std::string dataDir = (home / "data").string();
    std::string trace = (home / "trace.jsonl").string();
};

// The pref at 3 s lies beyond the quit at 1.5 s, so its absence from the final store shows that
// the quit ended the run.
TEST_F(RunnerEndToEnd, AScriptThatWritesPrefsAndQuitsEndsWithTheWholeStoreInTheStateLine) {
    const std::string script = write("run.txt",
                                     "# two prefs, then leave\n"
                                     "0.5 pref BestScoreBuilding int 12\n"
                                     "1 pref AdsCache float 0.25\n"
                                     "1 pref Token text two words\n"
                                     "1.5 quit\n"
                                     "3 pref TooLate int 1\n");
    const test::ProcessResult result = runQuenzo(home, headless({"--script", script}));
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const std::vector<json> lines = readTrace(trace);
    ASSERT_FALSE(lines.empty());
    for (const json& line : lines) {
        EXPECT_TRUE(line.contains("t") && line.contains("frame") && line.contains("type")) << line;
    }

    // Exactly two lines, the request and then the load. The first is compared as a whole object,
    // so an added or missing field fails too; the extra parentheses keep the macro from splitting
    // the braces at their commas.
    const std::vector<json> scenes = linesOfType("scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0], (json{{"t", 0.0},
                               {"frame", 0},
                               {"type", "scene"},
                               {"event", "requested"},
                               {"name", "FirstScene"},
                               {"index", 0}}));
    EXPECT_EQ(scenes[1]["event"], "loaded");

    // The menu's launch controller writes its first-run defaults first, on the scene's creation.
    std::vector<json> prefs = linesOfType("pref");
    // Three defaults from the launch controller plus the three prefs of the script.
    ASSERT_EQ(prefs.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(prefs[static_cast<std::size_t>(i)]["frame"], 0);
    }
    // Drops the three defaults so that the indices below count the script's own writes: 0 is
    // BestScoreBuilding, 1 is AdsCache and 2 is Token.
    prefs.erase(prefs.begin(), prefs.begin() + 3);
    EXPECT_EQ(prefs[0]["frame"], 30);  // 0.5 s at 60 frames a second
    EXPECT_EQ(prefs[0]["key"], "BestScoreBuilding");
    EXPECT_EQ(prefs[0]["value"], 12);
    EXPECT_EQ(prefs[1]["frame"], 60);
    EXPECT_EQ(prefs[2]["value"], "two words");

    // The state line closes the trace. The quit at 1.5 s falls on frame 90, at 60 steps a second.
    const json& state = lines.back();
    EXPECT_EQ(state["type"], "state");
    EXPECT_EQ(state["frame"], 90);
    EXPECT_EQ(state["frames"], 90);
    EXPECT_EQ(state["scene"], "FirstScene");
    EXPECT_EQ(state["score"], 0);
    EXPECT_EQ(state["best"], 12);  // the stored best, written by the script
    EXPECT_EQ(state["game_over"], false);
    EXPECT_EQ(state["rings_placed"], 0);
    // The whole store is compared, so a stray key such as TooLate would fail here. 0.25 has an
    // exact binary form, which lets the float be compared with plain equality.
    EXPECT_EQ(state["prefs"], (json{{"AdsCache", 0.25},
                                    {"BestScoreBuilding", 12},
                                    {"LaunchAdStatusInRemoteConfig", 1},
                                    {"LaunchAdTimeoutInRemoteConfig", 15},
                                    {"PrivacyPolicy", 15},
                                    {"Token", "two words"}}));
}

// The second run has no script, so RateUsQuenzoSet can reach its state line only through the data
// folder both runs share.
TEST_F(RunnerEndToEnd, PrefsWrittenInOneRunAreInTheNextRunsState) {
    const std::string script = write("run.txt", "0 pref RateUsQuenzoSet int 1\n");
    ASSERT_EQ(runQuenzo(home, headless({"--script", script, "--frames", "2", "--scene", "Game"}))
                  .exitCode,
              0);
    ASSERT_EQ(runQuenzo(home, headless({"--frames", "2", "--scene", "Game"})).exitCode, 0);
    const json state = readTrace(trace).back();
    EXPECT_EQ(state["scene"], "Game");
    // With the launch controller's first-run defaults, written in the play scene too.
    EXPECT_EQ(state["prefs"], (json{{"LaunchAdStatusInRemoteConfig", 1},
                                    {"LaunchAdTimeoutInRemoteConfig", 15},
                                    {"PrivacyPolicy", 15},
                                    {"RateUsQuenzoSet", 1}}));
}

// Two seconds at 30 frames a second are 60 display frames, but the state counts 120 steps of 1/60
// s. With no length given, 600 steps are the ten seconds of the default.
TEST_F(RunnerEndToEnd, RunsTheFramesOrSecondsAskedForAndTenSecondsByDefault) {
    struct Case {
        std::vector<std::string> arguments;
        int frames;
    };
    const std::vector<Case> cases = {
        {{"--frames", "7"}, 7},
        // The game counts its own steps of 1/60 s at any display rate.
        {{"--seconds", "2", "--fps", "30"}, 120},
        {{}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        ASSERT_EQ(runQuenzo(home, headless(c.arguments)).exitCode, 0);
        EXPECT_EQ(readTrace(trace).back()["frames"], c.frames);
    }
}

TEST_F(RunnerEndToEnd, TheSameSeedAndScriptGiveTheSameTrace) {
    const std::string script =
        write("run.txt", "0.2 tap\n0.4 pref Best int 3\n0.6 focus off\n0.7 focus on\n1 quit\n");
    std::vector<std::string> traces;
    for (const std::string run : {"a", "b"}) {
        // Each run gets its own trace and its own data folder. With a shared folder the second run
        // would start with the Best pref the first one stored, and so from a different state.
        trace = (home / ("trace-" + run + ".jsonl")).string();
        dataDir = (home / ("data-" + run)).string();
        ASSERT_EQ(runQuenzo(home, headless({"--seed", "77", "--scene", "Game", "--script", script}))
                      .exitCode,
                  0);
        traces.push_back(test::readWholeFile(trace));
    }
    // Two empty files would be equal as well, so the comparison counts only once the first trace
    // is known to hold something.
    EXPECT_FALSE(traces[0].empty());
    EXPECT_EQ(traces[0], traces[1]);
}

// Passes its options directly, because headless() would add the --data-dir whose absence is being
// tested.
TEST_F(RunnerEndToEnd, KeepsTheStoreInTheDesktopDataFolderWithoutDataDir) {
    ASSERT_EQ(runQuenzo(home, {"--headless", "--frames", "1"}).exitCode, 0);
    EXPECT_TRUE(std::filesystem::exists(home / "data-home" / "quenzo" / "preferences.sqlite"));
}

// The same taps give the same game at every display rate, byte for byte: taps that fall
// anywhere between frames (those of a bot game with a player's Gaussian spread, replayed by
// script), at the rates phones run at and beyond. Seed 5 plays on to the end (16 points), 13 and
// 19 lose on the top of the stick (at 10 and 6).
TEST_F(RunnerEndToEnd, TheSameTapsPlayTheSameGameAtEveryFrameRate) {
    for (const char* seed : {"5", "13", "19"}) {
        SCOPED_TRACE(seed);
        // Clears what the previous seed's runs stored, so that each recorded game starts from an
        // empty store.
        std::filesystem::remove_all(dataDir);
        ASSERT_EQ(runQuenzo(home, headless({"--scene", "Game", "--seconds", "25", "--seed", seed,
                                            "--autoplay", "--bot-sigma", "0.04"}))
                      .exitCode,
                  0);
        // Turns the bot's recorded taps into a script. This has to happen before the replays,
        // which write to the same trace path. Nine decimals keep a tap's place between two frames,
        // where rounding to a frame would hide the differences this test looks for.
        std::string taps;
        for (const json& line : linesOfType("autoplay")) {
            if (line["event"] == "tap") {
                taps += fmt::format("{:.9f} tap\n", line["at"].get<double>());
            }
        }
        // Each tap adds one newline, so the count of newlines is the count of taps. More than five
        // are needed for a game worth replaying.
        ASSERT_GT(std::count(taps.begin(), taps.end(), '\n'), 5) << taps;
        const std::string script = write("taps.txt", taps);

        std::vector<std::string> traces;
        for (const char* fps : {"30", "60", "90", "120", "144", "240"}) {
            SCOPED_TRACE(fps);
            // The store is emptied before each replay too, so the frame rate is the one thing that
            // differs between them. The bot stays off here, and the taps come from the script
            // alone.
            std::filesystem::remove_all(dataDir);
            const test::ProcessResult result =
                runQuenzo(home, headless({"--scene", "Game", "--seconds", "25", "--seed", seed,
                                          "--fps", fps, "--script", script}));
            ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
            traces.push_back(test::readWholeFile(trace));
            const json state = readTrace(trace).back();
            // Guards against replays that agree only because hardly anything was played.
            EXPECT_GT(state["rings_placed"], 5) << state;
            // The first trace, taken at 30 frames a second, is the reference for the five rates
            // after it.
            if (traces.size() > 1) {
                EXPECT_EQ(traces.back(), traces.front())
                    << "score " << state["score"] << ", loss " << state["loss"];
            }
        }
    }
}

TEST_F(RunnerEndToEnd, RefusesABadOptionOrScriptWithExitCodeTwoBeforeAnythingRuns) {
    // The unknown command stands on the third line, after a comment line. The expected ':3:' shows
    // that comment lines count towards the line number.
    const std::string badScript = write("bad.txt", "0 tap\n# fine so far\n2 jump\n");
    // An ordinary file used as a parent folder, so that the data folder named below it cannot be
    // created.
    const std::string aFile = write("plain-file", "");
    struct Case {
        std::vector<std::string> arguments;
        std::string message;
    };
    // Each case pairs a command line with a part of the message it must produce. The seed is 2 to
    // the power of 64, one more than an unsigned 64-bit number holds, and --frames with --seconds
    // is refused because both set the length.
    const std::vector<Case> cases = {
        {headless({"--script", badScript}), badScript + ":3: unknown command 'jump'"},
        {headless({"--script", (home / "missing.txt").string()}), "cannot read the script file"},
        {headless({"--scene", "Nowhere"}),
         "--scene: no scene is named 'Nowhere'; the scenes are FirstScene, Game\n"},
        {headless({"--settings", (home / "missing.json").string()}),
         "--settings: '" + (home / "missing.json").string() + "' does not exist\n"},
        {headless({"--settings", write("broken.json", "{not json")}), "is not JSON"},
        {headless({"--settings", write("list.json", "[1, 2]")}), "holds no JSON object\n"},
        {headless({"--settings", "/dev/zero"}), "--settings: cannot read '/dev/zero'"},
        {headless({"--script", "/dev/zero"}), "not a regular file"},
        {headless({"--fps", "0"}), "--fps"},
        {headless({"--seconds", "1e18"}), "--seconds"},
        {headless({"--seed", "18446744073709551616"}), "--seed"},
        {headless({"--frames", "-3"}), "--frames"},
        {headless({"--frames", "3", "--seconds", "1"}), "--seconds"},
        {headless({"--bot-error", "x"}), "--bot-error"},
        {headless({"--screenshot", "shot.png", "--at", "1"}), "--screenshot needs a window"},
        {{"--headless", "--data-dir", aFile + "/sub", "--trace", trace}, "--data-dir"},
        {{"--headless", "--data-dir", dataDir, "--trace", (home / "no/such/dir/t").string()},
         "--trace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const test::ProcessResult result = runQuenzo(home, c.arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_NE(result.errorOutput.find(c.message), std::string::npos) << result.errorOutput;
        // No case here may get far enough to create the trace or the default data folder, so one
        // left by an earlier case would fail the next ones too.
        EXPECT_FALSE(std::filesystem::exists(trace));
        EXPECT_FALSE(std::filesystem::exists(home / "data-home"));
    }
    // Nothing ran, so no store was made either.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dataDir) / "preferences.sqlite"));
}

// The console carries warnings and errors unless asked for more; the trace keeps every line.
TEST_F(RunnerEndToEnd, TheConsoleShowsWarningsByDefaultAndEverythingWhenVerbose) {
    // An unknown settings key is a handy source of a warning, since it does not stop the run.
    const std::string settings = write("settings.json", "{\"colour\": 1}");
    for (const bool verbose : {false, true}) {
        SCOPED_TRACE(verbose ? "verbose" : "default");
        std::vector<std::string> more = {"--settings", settings, "--frames", "3"};
        if (verbose) {
            more.push_back("--verbose");
        }
        const test::ProcessResult result = runQuenzo(home, headless(more));
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        EXPECT_NE(result.errorOutput.find("unknown key \"colour\""), std::string::npos)
            << result.errorOutput;
        // One comparison covers both directions: the info line must be missing by default and
        // present with --verbose.
        EXPECT_EQ(result.errorOutput.find("[scene] loaded") != std::string::npos, verbose)
            << result.errorOutput;
        bool tracedInfo = false;
        for (const json& line : linesOfType("log")) {
            tracedInfo =
                tracedInfo || (line["level"] == "info" &&
                               line["text"].get<std::string>().find("[scene] loaded") == 0);
        }
        // Checked in both rounds, because the trace must hold the info line even when the console
        // leaves it out.
        EXPECT_TRUE(tracedInfo);
    }
}

TEST_F(RunnerEndToEnd, BadKeysInTheSettingsAreLoggedToTheTraceAndTheRunGoesOn) {
    struct Case {
        std::string settings;
        std::string level;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"{\"web_host\": \"https://w.example\", \"colour\": 1}", "warning",
         "unknown key \"colour\""},
        {"{\"allow_loopback_http\": \"yes\"}", "warning", "keeping its default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        const std::string settings = write("settings.json", c.settings);
        const test::ProcessResult result =
            runQuenzo(home, headless({"--settings", settings, "--frames", "3"}));
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        bool logged = false;
        for (const json& line : linesOfType("log")) {
            const std::string text = line["text"];
            // Level, prefix and text must all match on the same line, so pieces scattered over
            // different lines do not count.
            logged = logged || (line["level"] == c.level && text.find("[settings]") == 0 &&
                                text.find(c.text) != std::string::npos);
        }
        EXPECT_TRUE(logged);
        // A closing state line with all three frames shows that the bad key did not cut the run
        // short.
        EXPECT_EQ(readTrace(trace).back()["type"], "state");
        EXPECT_EQ(readTrace(trace).back()["frames"], 3);
    }
}

// Headless runs draw nothing, yet a font setting that cannot be used is reported there too, once,
// at the start of the run, and the installed default font takes its place.
TEST_F(RunnerEndToEnd, AFontSettingThatCannotBeLoadedIsLoggedOnceAndTheDefaultFontIsUsed) {
    struct Case {
        std::string font;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {(home / "missing.ttf").string(), "no such file"},
        {write("notes.ttf", "not a font at all, only words"), "is not a TrueType font"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.font);
        // Built through the JSON library so that any character in the path that needs escaping is
        // escaped.
        const std::string settings = write("settings.json", json{{"font_path", c.font}}.dump());
        const test::ProcessResult result =
            runQuenzo(home, headless({"--settings", settings, "--frames", "3"}));
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        int logged = 0;
        for (const json& line : linesOfType("log")) {
            const std::string text = line["text"];
            // Picks out the lines that name this font; the level, frame and wording are then
            // checked on those.
            if (text.starts_with("[ui] ") && text.find(c.font) != std::string::npos) {
                EXPECT_EQ(line["level"], "error");
                EXPECT_EQ(line["frame"], 0);
                EXPECT_NE(text.find(c.reason), std::string::npos) << text;
                EXPECT_NE(text.find("using the default font"), std::string::npos) << text;
                ++logged;
            }
        }
        // Fails on a repeated report and also on none at all, in which case the checks inside the
        // loop would never have run.
        EXPECT_EQ(logged, 1);
        EXPECT_EQ(readTrace(trace).back()["frames"], 3);
    }
}

}  // namespace
}  // namespace quenzo

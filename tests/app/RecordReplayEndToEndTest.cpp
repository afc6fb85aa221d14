// Recording a run through the quenzo binary and playing it back headless: the replay writes the
// recorded run's trace and final state, and a damaged recording is refused before anything runs.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::readWholeFile;
using test::runQuenzo;

const std::string kSettings = "{\"feedback_email\": \"replay@quenzo.example\"}\n";

class RecordReplay : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(home / name, std::ios::binary) << text;
        return (home / name).string();
    }

    // Stores a best score, then records a game that starts from it with two taps: headless at
    // `fps` (a landing, then a ring on the top of the stick, for seed 5), or in a window.
    void recordGame(int fps, bool inAWindow = false,
                    const std::string& script = "4 tap\n5.5 tap\n") {
        storeBestScore();
        const std::string taps = write("taps.txt", script);
        const std::string settings = write("settings.json", kSettings);
        std::vector<std::string> arguments{"--scene",    "Game",        "--seed",     "5",
                                           "--seconds",  "8",           "--script",   taps,
                                           "--settings", settings,      "--data-dir", dataDir,
                                           "--trace",    recordedTrace, "--record",   recording};
        if (!inAWindow) {
            arguments.insert(arguments.end(), {"--headless", "--fps", std::to_string(fps)});
        }
        const test::ProcessResult result = runQuenzo(home, arguments);
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    }

    void storeBestScore() {
        const std::string best = write("best.txt", "0 pref BestScoreBuilding int 4\n");
        ASSERT_EQ(runQuenzo(home, {"--headless", "--frames", "1", "--data-dir", dataDir, "--script",
                                   best})
                      .exitCode,
                  0);
    }

    // The window run's final state against the headless replay's.
    void expectTheSameEnd() {
        const json recorded = test::readTrace(recordedTrace).back();
        const json replayed = test::readTrace(replayedTrace).back();
        ASSERT_EQ(replayed["type"], "state");
        for (const char* field :
             {"score", "best", "game_over", "rings_placed", "frames", "prefs"}) {
            EXPECT_EQ(replayed[field], recorded[field]) << field;
        }
        EXPECT_EQ(replayed["best"], std::max(4, recorded["score"].get<int>()));
    }

    test::ProcessResult replay(const std::string& file) {
        // The same data folder, emptied: log lines that name it read the same.
        std::filesystem::remove_all(dataDir);
        return runQuenzo(home, {"--replay", file, "--data-dir", dataDir, "--trace", replayedTrace});
    }

    test::ScratchFolder home;
    std::string dataDir = (home / "data").string();
    std::string recording = (home / "game.qrec").string();
    std::string recordedTrace = (home / "recorded.jsonl").string();
    std::string replayedTrace = (home / "replayed.jsonl").string();
};

class RecordReplayAtRate : public RecordReplay, public testing::WithParamInterface<int> {};

TEST_P(RecordReplayAtRate, TheReplayWritesTheRecordedTraceAndFinalStateByteForByte) {
    recordGame(GetParam());
    const test::ProcessResult result = replay(recording);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const std::string recorded = readWholeFile(recordedTrace);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(readWholeFile(replayedTrace), recorded);

    const json state = test::readTrace(replayedTrace).back();
    ASSERT_EQ(state["type"], "state");
    EXPECT_EQ(state["score"], 1);
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["best"], 4);
    EXPECT_EQ(state["prefs"]["BestScoreBuilding"], 4);
}

INSTANTIATE_TEST_SUITE_P(Rates, RecordReplayAtRate, testing::Values(60, 144), test::ParamName());

// Leaving with Home mid-game and coming back: the notices are recorded in their frames, so the
// game's answers to them (the notification scheduled on leaving, the ad network's application
// state) come out the same.
TEST_F(RecordReplay, ARunThatGoesHomeAndReturnsReplaysByteForByte) {
    recordGame(60, false, "4 tap\n5 home\n6.5 return\n7 focus off\n7.2 focus on\n7.5 tap\n");
    const std::string file = readWholeFile(recording);
    for (const char* notice :
         {" home\n", " focus-lost\n", " paused\n", " resumed\n", " focus-gained\n"}) {
        EXPECT_NE(file.find(notice), std::string::npos) << notice;
    }
    const test::ProcessResult result = replay(recording);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const std::string recorded = readWholeFile(recordedTrace);
    EXPECT_NE(recorded.find("application state Background"), std::string::npos);
    EXPECT_EQ(readWholeFile(replayedTrace), recorded);
}

// A window run's frames last what they really took; the replay hands in the same times.
TEST_F(RecordReplay, AWindowGameReplaysHeadlessWithTheSameScoreBestAndPreferences) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no DISPLAY for a window";
    }
    recordGame(0, true);
    EXPECT_NE(readWholeFile(recording).find("\nclock measured\n"), std::string::npos);
    const test::ProcessResult result = replay(recording);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    expectTheSameEnd();
}

// A script's clicks on buttons by name, preference writes and network switches act on the world
// without going through the input; the recording keeps them as script lines in their frames.
TEST_F(RecordReplay, ScriptClicksPreferenceWritesAndNetworkSwitchesReplayByteForByte) {
    recordGame(60, false,
               "0.5 pref Volume float 0.3\n0.5 pref Name text a b  c\n1 network off\n4 tap\n"
               "5.5 tap\n7 click ShowRateUs\n7.5 pref Count int 7\n7.5 network on\n");
    const std::string file = readWholeFile(recording);
    for (const char* kept :
         {" 1 pref Volume float 0.3\n", " 2 pref Name text a b  c\n", " 3 network off\n",
          " 6 click ShowRateUs\n", " 7 pref Count int 7\n", " 8 network on\n"}) {
        EXPECT_NE(file.find(kept), std::string::npos) << kept;
    }
    const test::ProcessResult result = replay(recording);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    EXPECT_EQ(readWholeFile(replayedTrace), readWholeFile(recordedTrace));
    const json state = test::readTrace(replayedTrace).back();
    EXPECT_EQ(state["results"]["shown"], false) << "the rate-us panel took the results' place";
    EXPECT_EQ(state["prefs"]["Name"], "a b  c");
    EXPECT_EQ(state["prefs"]["Count"], 7);
}

// The messaging token a run logs.
std::string tokenIn(const std::vector<json>& trace) {
    for (const json& line : test::linesOfType(trace, "log")) {
        const std::string text = line["text"];
        if (text.rfind("Received Registration Token: ", 0) == 0) {
            return text;
        }
    }
    return {};
}

// A run through the menu from a data folder an earlier run left: the messaging token, the
// notification schedule and the remote values it starts from are recorded with the preferences,
// so the replay into an empty folder logs the same token and ends the same. (Its trace may differ
// on the way: the remote configuration's dependency check finishes on a worker when it does.)
TEST_F(RecordReplay, AMenuRunFromAUsedDataFolderReplaysWithItsTokenAndEndsTheSame) {
    const std::string earlier = write("earlier.txt", "1 click playButton\n");
    ASSERT_EQ(runQuenzo(home, {"--headless", "--seconds", "3", "--data-dir", dataDir, "--script",
                               earlier})
                  .exitCode,
              0);
    const std::string script =
        write("menu.txt",
              "0.5 network off\n1 click PlayClick\n3 tap\n4 network on\n4.5 home\n"
              "5.5 return\n");
    const test::ProcessResult recorded =
        runQuenzo(home, {"--headless", "--seed", "3", "--seconds", "7", "--data-dir", dataDir,
                         "--script", script, "--trace", recordedTrace, "--record", recording});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.errorOutput;
    const std::string file = readWholeFile(recording);
    for (const char* kept : {" messaging_token\n", " notifications.json\n", " remote_config.json\n",
                             " 2 click PlayClick\n"}) {
        EXPECT_NE(file.find(kept), std::string::npos) << kept;
    }
    const test::ProcessResult result = replay(recording);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const std::vector<json> recordedLines = test::readTrace(recordedTrace);
    const std::vector<json> replayedLines = test::readTrace(replayedTrace);
    ASSERT_FALSE(tokenIn(recordedLines).empty());
    EXPECT_EQ(tokenIn(replayedLines), tokenIn(recordedLines));
    ASSERT_EQ(replayedLines.back()["type"], "state");
    EXPECT_EQ(replayedLines.back(), recordedLines.back());
}

TEST_F(RecordReplay, AScriptWithAutoplayIsNotRecorded) {
    const std::string script = write("bot.txt", "1 autoplay on\n");
    const test::ProcessResult result = runQuenzo(
        home, {"--headless", "--data-dir", dataDir, "--script", script, "--record", recording});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errorOutput.find("--record: refused: '" + script +
                                      "' line 1: the bot's taps are not recorded"),
              std::string::npos)
        << result.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(recording));
}

// The number of frames whose recorded input has a press.
int pressesIn(const std::string& recordingText) {
    int presses = 0;
    std::istringstream lines(recordingText);
    std::string kind;
    std::string frame;
    std::string pressed;
    std::string rest;
    while (lines >> kind) {
        if (kind == "i" && lines >> frame >> pressed) {
            presses += pressed == "1" ? 1 : 0;
        }
        std::getline(lines, rest);
    }
    return presses;
}

// Clicks from outside, as a player makes them: xdotool finds the game's window by the child's
// pid once it is mapped and clicks the play area (clear of the buttons; every press there drops
// the ring) after the start countdown, then again. Whether the rings land
// depends on the timing; what is checked is that the headless replay ends as the window run did.
TEST_F(RecordReplay, AWindowGameDrivenByRealClicksReplaysHeadlessTheSame) {
    if (std::getenv("DISPLAY") == nullptr) {
        GTEST_SKIP() << "no DISPLAY for a window";
    }
    storeBestScore();
    const std::string settings = write("settings.json", kSettings);
    const test::StartedQuenzo game = test::startQuenzo(
        home, {"--scene", "Game", "--seed", "5", "--seconds", "9", "--settings", settings,
               "--data-dir", dataDir, "--trace", recordedTrace, "--record", recording});
    ASSERT_NE(game.pid, 0);
    // Other tests' windows open in the middle of the screen (there is no window manager to place
    // them), so the game's goes to the left edge, and the clicks go to its play area there:
    // (60, 640) of 540 x 960 points, clear of the buttons and of the middle of the screen.
    // clang-format off
    const std::vector<std::string> clicks{
        "timeout", "20", "xdotool",
        "search", "--sync", "--all", "--onlyvisible", "--pid", std::to_string(game.pid),
                  "--name", "^Quenzo$",
        "windowmove", "%1", "0", "0", "windowraise", "%1",
        "sleep", "4", "mousemove", "--window", "%1", "60", "640", "click", "1",
        "sleep", "1.5", "click", "1"};
    // clang-format on
    const int clicked = test::runTool(clicks);
    const test::ProcessResult recorded = test::waitFor(game);
    ASSERT_EQ(clicked, 0) << "xdotool (./dev deps) could not find the window or click it";
    ASSERT_EQ(recorded.exitCode, 0) << recorded.errorOutput;
    EXPECT_EQ(pressesIn(readWholeFile(recording)), 2) << "both clicks reached the game";

    const test::ProcessResult result = replay(recording);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    expectTheSameEnd();
}

struct Damage {
    const char* name;
    // Turns a good recording into a bad one.
    std::string (*damage)(const std::string& good);
    const char* complaint;

    friend void PrintTo(const Damage& d, std::ostream* out) { *out << d.name; }
};

std::string replaceFirst(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

const Damage kDamages[] = {
    {"Empty", [](const std::string&) { return std::string(); }, "not a recording of version 1"},
    {"OtherVersion",
     [](const std::string& good) {
         return replaceFirst(good, "quenzo-recording 1", "quenzo-recording 2");
     },
     "line 1: not a recording of version 1"},
    {"NoEndLine", [](const std::string& good) { return good.substr(0, good.rfind("end ")); },
     "cut short: no 'end' line"},
    {"CutInAFrameLine",
     [](const std::string& good) { return good.substr(0, good.rfind("\nf ") + 4); }, "cut short"},
    {"WrongFrameCount",
     [](const std::string& good) { return good.substr(0, good.rfind("end ")) + "end 3\n"; },
     "'end' says 3 frames"},
    {"BadSeconds",
     [](const std::string& good) { return replaceFirst(good, "\nf 3 0x", "\nf 3 zz"); },
     "expected 'f', the next frame's number and its seconds"},
    {"FramesOutOfOrder",
     [](const std::string& good) { return replaceFirst(good, "\nf 3 ", "\nf 4 "); },
     "expected 'f', the next frame's number"},
    {"InputWithAWordTooMany",
     [](const std::string& good) {
         std::string bad = good;
         return bad.insert(bad.find('\n', bad.find("\ni ") + 1), " 7");
     },
     "expected 'i', the current frame's number and its input"},
    {"UnknownNotice",
     [](const std::string& good) { return replaceFirst(good, "\nf 3 ", "\ne 2 asleep\nf 3 "); },
     "expected 'e', the current frame's number and a notice"},
    {"ScriptLineNotKept",
     [](const std::string& good) {
         return replaceFirst(good, "\nf 3 ", "\ns 2 1 autoplay on\nf 3 ");
     },
     "expected 's', the current frame's number, a script line and a click, pref or network"},
    {"FileOutsideTheStateFiles",
     [](const std::string& good) {
         return replaceFirst(good, "\nf 0 ", "\nfile 2 ../x\nab\nf 0 ");
     },
     "expected 'file', a byte count, a data folder's state file and its bytes"},
    {"SettingsLongerThanTheFile",
     [](const std::string& good) {
         return replaceFirst(good, "settings " + std::to_string(kSettings.size()) + " ",
                             "settings 99999 ");
     },
     "line 5: the settings are shorter than their byte count"},
    {"SettingsByteCountThatWrapsAround",
     [](const std::string& good) {
         return replaceFirst(good, "settings " + std::to_string(kSettings.size()) + " ",
                             "settings 18446744073709551615 ");
     },
     "line 5: the settings are shorter than their byte count"},
    {"FileByteCountThatWrapsAround",
     [](const std::string& good) {
         return good.substr(0, good.find("\nfile ")) +
                "\nfile 18446744073709551615 messaging_token\nf 0 0x1p-6\nend 1\n";
     },
     "expected 'file', a byte count, a data folder's state file and its bytes"},
    {"UnknownScene",
     [](const std::string& good) { return replaceFirst(good, "scene Game", "scene \x1b[2JNone"); },
     "no scene is named '\\x1b[2JNone'"},
    {"PrefsNotJson",
     [](const std::string& good) { return replaceFirst(good, "prefs {", "prefs {{"); },
     "expected 'prefs' and a JSON object"},
    {"UnknownItem",
     [](const std::string& good) { return replaceFirst(good, "\nf 3 ", "\n\x1b[2Jboom 3\nf 3 "); },
     "unknown item '\\x1b[2Jboom'"},
};

class DamagedRecording : public RecordReplay, public testing::WithParamInterface<Damage> {};

TEST_P(DamagedRecording, IsRefusedWithTheLineAndWhatIsWrong) {
    recordGame(60);
    const std::string good = readWholeFile(recording);
    const std::string bad = write("bad.qrec", GetParam().damage(good));
    ASSERT_NE(bad, good);

    const test::ProcessResult result = replay(bad);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errorOutput.find("--replay: refused: '" + bad + "'"), std::string::npos)
        << result.errorOutput;
    EXPECT_NE(result.errorOutput.find(GetParam().complaint), std::string::npos)
        << result.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(replayedTrace));
}

INSTANTIATE_TEST_SUITE_P(Damages, DamagedRecording, testing::ValuesIn(kDamages), test::ParamName());

TEST_F(RecordReplay, StartingPreferencesTheStoreCannotHoldAreLeftOut) {
    recordGame(60);
    const std::string odd = write(
        "odd.qrec", replaceFirst(readWholeFile(recording), "prefs {",
                                 "prefs {\"Big\":3000000000,\"Low\":-3000000000,\"Huge\":1e300,"));

    const test::ProcessResult result = replay(odd);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    const json prefs = test::readTrace(replayedTrace).back()["prefs"];
    EXPECT_EQ(prefs["BestScoreBuilding"], 4);
    for (const char* key : {"Big", "Low", "Huge"}) {
        EXPECT_FALSE(prefs.contains(key)) << key;
        EXPECT_NE(result.errorOutput.find("preference '" + std::string(key) + "' is no int"),
                  std::string::npos)
            << result.errorOutput;
    }
}

TEST_F(RecordReplay, AMissingRecordingIsRefused) {
    const test::ProcessResult result = replay((home / "none.qrec").string());
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errorOutput.find("cannot read"), std::string::npos) << result.errorOutput;
}

}  // namespace
}  // namespace quenzo

// The menu through the quenzo binary, headless: the consent on a first run and a later one, the
// way to the play scene and back, and the two ways out of the game.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::readTrace;
using test::runQuenzo;

class MenuEndToEnd : public testing::Test {
protected:
    // A headless run of `seconds` with this script; its trace lines.
    std::vector<json> run(const std::string& script, double seconds, int expectedExit = 0) {
        const std::string scriptFile = (home / "script.txt").string();
        std::ofstream(scriptFile) << script;
        const test::ProcessResult result =
            runQuenzo(home, {"--headless", "--data-dir", dataDir, "--trace", trace, "--script",
                             scriptFile, "--seconds", std::to_string(seconds)});
        EXPECT_EQ(result.exitCode, expectedExit) << result.errorOutput;
        return readTrace(trace);
    }
    static std::vector<std::string> logTexts(const std::vector<json>& lines) {
        std::vector<std::string> texts;
        for (const json& line : test::linesOfType(lines, "log")) {
            texts.push_back(line["text"]);
        }
        return texts;
    }
    // Index of the first line for which `match` holds; -1 when none.
    template <typename Match>
    static long firstLine(const std::vector<json>& lines, Match match) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (match(lines[i])) {
                return static_cast<long>(i);
            }
        }
        return -1;
    }
    static bool isLog(const json& line, const std::string& text) {
        return line["type"] == "log" && line["text"] == text;
    }

    test::ScratchFolder home;
    std::string dataDir = (home / "data").string();
    std::string trace = (home / "trace.jsonl").string();
};

TEST_F(MenuEndToEnd, AFirstRunWaitsForTheAcceptAndALaterRunLaunchesAtOnce) {
    std::vector<json> first = run("2 click playButton\n", 3.0);
    const long accepted = firstLine(first, [](const json& line) {
        return line["type"] == "pref" && line["key"] == "PrivacyPolicy" && line["value"] == 1;
    });
    const long requested =
        firstLine(first, [](const json& line) { return isLog(line, "launch ad requesting..."); });
    ASSERT_GE(accepted, 0);
    EXPECT_GT(requested, accepted) << "no ad request before the accept";
    EXPECT_GT(first[static_cast<std::size_t>(accepted)]["t"].get<double>(), 1.99);
    EXPECT_EQ(first.back()["prefs"]["PrivacyPolicy"], 1);

    std::vector<json> later = run("", 1.0);
    const long again =
        firstLine(later, [](const json& line) { return isLog(line, "launch ad requesting..."); });
    ASSERT_GE(again, 0);
    EXPECT_LE(later[static_cast<std::size_t>(again)]["frame"].get<int>(), 1);
}

TEST_F(MenuEndToEnd, PlayLoadsTheGameAndTheBackKeyComesBackToTheMenu) {
    // No launch ad: a full-screen ad would take the back key itself.
    const std::vector<json> lines =
        run("0 pref LaunchAdStatusInRemoteConfig int 0\n1 click playButton\n2 click PlayClick\n4 "
            "back\n5 back\n",
            6.0);
    std::vector<std::string> loaded;
    for (const json& line : test::linesOfType(lines, "scene")) {
        if (line["event"] == "loaded") {
            loaded.push_back(line["name"]);
        }
    }
    EXPECT_EQ(loaded, (std::vector<std::string>{"FirstScene", "Game", "FirstScene"}));
    EXPECT_EQ(lines.back()["scene"], "FirstScene");
    EXPECT_EQ(lines.back()["prefs"]["QuenzoCameFromPlayScene"], 1);
    // The second back, in the menu, opened the more-games panel: the game goes on.
    EXPECT_EQ(lines.back()["type"], "state");
}

TEST_F(MenuEndToEnd, LeaveEndsTheProcessAtOnceWithItsPreferencesKept) {
    const std::vector<json> lines =
        run("0 pref LaunchAdStatusInRemoteConfig int 0\n1 click playButton\n2 back\n3 click "
            "MoreClose\n",
            10.0);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines.back()["type"], "state") << "no orderly end";
    EXPECT_LT(lines.back()["t"].get<double>(), 3.1);

    // What was written up to the press is in the store.
    const std::vector<json> next = run("", 0.1);
    EXPECT_EQ(next.back()["prefs"]["RingisLoadingAdShown"], 0);
    EXPECT_EQ(next.back()["prefs"]["PrivacyPolicy"], 1);
}

TEST_F(MenuEndToEnd, QuitEndsTheRunCleanlyThroughTheQuitHelper) {
    const std::vector<json> lines =
        run("0 pref LaunchAdStatusInRemoteConfig int 0\n1 click playButton\n2 click OpenSetting\n"
            "3 click QuitApplication\n",
            10.0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["type"], "state");
    EXPECT_LT(lines.back()["t"].get<double>(), 3.1);
    const std::vector<std::string> texts = logTexts(lines);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Working............"), texts.end());
}

}  // namespace
}  // namespace quenzo

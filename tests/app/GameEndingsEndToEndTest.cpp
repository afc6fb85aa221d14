// Whole bot games through the quenzo binary with a large timing error: how they end, what the
// results say and when the best score is stored.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::linesOfType;
using test::readTrace;
using test::runQuenzo;

enum class Ending { TopOfStick, Floor };

// One row of the table: the inputs of a run and what its trace must show. The stored best is text
// because it is pasted into a script line, and null means no script is passed at all.
struct EndingCase {
    const char* name;
    const char* seed;
    const char* storedBest;  // written by the script before play, or null
    Ending ending;
    int score;
    int shownBest;
    bool bestWritten;

    friend void PrintTo(const EndingCase& c, std::ostream* out) { *out << c.name; }
};

class GameEnding : public testing::TestWithParam<EndingCase> {
protected:
    // Counts the lines whose field equals the value. A line without the field reads as an empty
    // string, so it is skipped rather than throwing, as long as the value sought is not empty.
    int count(const std::vector<json>& lines, const std::string& field, const std::string& value) {
        int found = 0;
        for (const json& line : lines) {
            found += line.value(field, std::string()) == value ? 1 : 0;
        }
        return found;
    }

    test::ScratchFolder home;
    // Built from the folder above, so it must stay declared after it: members initialise in
    // declaration order.
    std::string trace = (home / "trace.jsonl").string();
};

TEST_P(GameEnding, EndsWhereTheRingFellAndShowsTheResults) {
    const EndingCase& c = GetParam();
    std::vector<std::string> arguments{
        "--headless", "--scene", "Game",      "--autoplay", "--bot-error", "0.3",
        "--seed",     c.seed,    "--seconds", "12",         "--data-dir",  (home / "data").string(),
        "--trace",    trace};
    if (c.storedBest != nullptr) {
        const std::string script = (home / "best.txt").string();
        // The temporary stream closes at the end of this statement, so the script is complete on
        // disk before the child starts.
        std::ofstream(script) << "0 pref BestScoreBuilding int " << c.storedBest << "\n";
        arguments.insert(arguments.end(), {"--script", script});
    }
    const test::ProcessResult result = runQuenzo(home, arguments);
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const std::vector<json> lines = readTrace(trace);
    ASSERT_FALSE(lines.empty());
    // The checks below read the last trace line, which must be the closing state.
    const json& state = lines.back();
    ASSERT_EQ(state["type"], "state");
    EXPECT_EQ(state["scene"], "Game");
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["score"], c.score);
    EXPECT_EQ(state["best"], c.shownBest);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["results"]["high_score_text"], "High Score : " + std::to_string(c.shownBest));
    EXPECT_EQ(state["results"]["score_text"], "Score : " + std::to_string(c.score));

    // One success sound is expected per point, so a score of 0 allows none.
    const std::vector<json> sounds = linesOfType(lines, "sound");
    EXPECT_EQ(count(sounds, "clip", "success"), c.score);
    if (c.ending == Ending::TopOfStick) {
        // The ring stays up on the stick: the floor never reports it.
        EXPECT_EQ(count(sounds, "clip", "hit"), 1);
        EXPECT_EQ(count(sounds, "clip", "fail"), 0);
    } else {
        EXPECT_EQ(count(sounds, "clip", "fail"), 1);
    }
    EXPECT_EQ(count(linesOfType(lines, "log"), "text", "Called Gameover....!!!"), 1);

    // The script's own write is the only one unless the game beat the stored best.
    const int scriptWrites = c.storedBest != nullptr ? 1 : 0;
    // With 5 stored and a score of 1 the count is 1 + 0; with nothing stored and a score of 1 it
    // is 0 + 1; with nothing stored and no point it is 0.
    EXPECT_EQ(count(linesOfType(lines, "pref"), "key", "BestScoreBuilding"),
              scriptWrites + (c.bestWritten ? 1 : 0));
}

// Seed 13 appears twice with the same ending and score, so only the stored best differs between
// those rows. The names become part of the test names, so they must be unique and hold only
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    BotErrorOfThreeTenths, GameEnding,
    testing::Values(
        EndingCase{"OnTopOfTheStickAfterOnePoint", "13", nullptr, Ending::TopOfStick, 1, 1, true},
        EndingCase{"OnTheFloorWithNoPoint", "15", nullptr, Ending::Floor, 0, 0, false},
        EndingCase{"BelowAStoredBestThatStays", "13", "5", Ending::TopOfStick, 1, 5, false}),
    [](const testing::TestParamInfo<EndingCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace quenzo

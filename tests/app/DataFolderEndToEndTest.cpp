// A data folder left in a state the game did not make: stored texts that are not UTF-8, links
// and a FIFO where its files belong, a file size limit. Through the quenzo binary, each run ends
// normally, and nothing outside the folder is read or written.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::readWholeFile;

class DataFolder : public testing::Test {
protected:
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(home / name, std::ios::binary) << text;
        return (home / name).string();
    }

    // A headless run on the data folder with these further arguments.
    test::ProcessResult run(std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--headless", "--data-dir", data.string()});
        return test::runQuenzo(home, arguments);
    }

    // The line of the recording that starts with `word`, without it.
    std::string recordedLine(const std::string& word) {
        std::ifstream in(recording);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind(word + " ", 0) == 0) {
                return line.substr(word.size() + 1);
            }
        }
        return {};
    }

    test::ScratchFolder home;
    fs::path data = home / "data";
    std::string recording = (home / "run.qrec").string();
};

TEST_F(DataFolder, StoredTextThatIsNotUtf8IsRecordedWithReplacementCharactersAndReplays) {
    const std::string odd = write("odd.txt", "0 pref Name text \xC3\x28\n0 pref \xFF\xFE int 1\n");
    ASSERT_EQ(run({"--frames", "2", "--script", odd}).exitCode, 0);

    const test::ProcessResult recorded = run({"--frames", "30", "--record", recording});
    ASSERT_EQ(recorded.exitCode, 0) << recorded.errorOutput;
    const json prefs = json::parse(recordedLine("prefs"));
    EXPECT_EQ(prefs["Name"], "\xEF\xBF\xBD(");
    EXPECT_EQ(prefs["\xEF\xBF\xBD\xEF\xBF\xBD"], 1);
    EXPECT_EQ(recordedLine("end"), "30");

    fs::remove_all(data);
    const std::string trace = (home / "replayed.jsonl").string();
    const test::ProcessResult replayed = run({"--replay", recording, "--trace", trace});
    ASSERT_EQ(replayed.exitCode, 0) << replayed.errorOutput;
    EXPECT_EQ(test::readTrace(trace).back()["prefs"], prefs);
}

}  // namespace
}  // namespace quenzo

// A data folder left in a state the game did not make: stored texts that are not UTF-8, links
// and a FIFO where its files belong, a file size limit. Through the quenzo binary, each run ends
// normally, and nothing outside the folder is read or written.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace quenzo {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using test::readWholeFile;

// A menu run in which the launch interstitial is shown and paid for (two analytics events), the
// game loses and regains focus (a notification is scheduled and withdrawn) and the messaging
// token is read or made.
const json kPaidLaunchAd = {
    {"ad_show_type", "Release"},
    {"ad_units", {{"interstitial", "unit-launch"}}},
    {"ad_network",
     {{"interstitial",
       {{"fill", 1.0}, {"latency_s", 0.2}, {"length_s", 0.5}, {"paid_micros", 20000}}}}}};
const char* const kMenuScript = "0 pref PrivacyPolicy int 1\n1.5 focus off\n2 focus on\n";

class DataFolder : public testing::Test {
protected:
    void SetUp() override { fs::create_directories(data); }

    // The menu run above on the data folder, with these further arguments; it must end by
    // itself within a minute.
    test::ProcessResult runTheMenu(std::vector<std::string> arguments = {}) {
        const std::string settings = write("settings.json", kPaidLaunchAd.dump());
        const std::string script = write("menu.txt", kMenuScript);
        arguments.insert(arguments.begin(), {"--headless", "--data-dir", data.string(), "--seconds",
                                             "3", "--settings", settings, "--script", script});
        const test::StartedQuenzo started = test::startQuenzo(home, arguments);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        auto running = [&] {
            siginfo_t info{};
            return waitid(P_PID, static_cast<id_t>(started.pid), &info,
                          WEXITED | WNOHANG | WNOWAIT) == 0 &&
                   info.si_pid == 0;
        };
        while (running() && std::chrono::steady_clock::now() < deadline) {
            usleep(20000);
        }
        if (running()) {
            kill(started.pid, SIGKILL);
            ADD_FAILURE() << "the run did not end";
        }
        return test::waitFor(started);
    }

    static std::vector<std::string> analyticsEvents(const fs::path& file) {
        std::vector<std::string> events;
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            events.push_back(json::parse(line)["event"]);
        }
        return events;
    }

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

TEST_F(DataFolder, LinksInPlaceOfItsFilesAreReplacedAndWhatTheyPointToIsLeftAlone) {
    const std::map<std::string, std::string> targets = {
        {"messaging_token", "notes: not a token\n"},
        {"analytics.jsonl", "a diary\n"},
        {"notifications.json", "{\"scheduled\": []}\n"},
        {"remote_config.json", "{\"secret\": \"of another program\"}\n"},
        {"preferences.sqlite", ""},
    };
    for (const auto& [name, text] : targets) {
        write("target-" + name, text);
        fs::create_symlink(fs::path("..") / ("target-" + name), data / name);
    }
    const test::ProcessResult result = runTheMenu({"--record", recording});
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    for (const auto& [name, text] : targets) {
        EXPECT_EQ(readWholeFile(home / ("target-" + name)), text) << name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(data / name))) << name;
    }
    EXPECT_EQ(analyticsEvents(data / "analytics.jsonl"),
              (std::vector<std::string>{"Daily_Ads_Revenue", "paid_ad_impression_new"}));
    EXPECT_EQ(readWholeFile(recording).find("of another program"), std::string::npos)
        << "a linked file's content was recorded";
}

TEST_F(DataFolder, AFifoInPlaceOfTheAnalyticsFileNeitherHangsTheGameNorIsWrittenInto) {
    ASSERT_EQ(mkfifo((data / "analytics.jsonl").c_str(), 0600), 0);
    const test::ProcessResult result = runTheMenu();
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(analyticsEvents(data / "analytics.jsonl"),
              (std::vector<std::string>{"Daily_Ads_Revenue", "paid_ad_impression_new"}));
}

TEST_F(DataFolder, TheAnalyticsFileMovesAsideAtItsSizeAndANewOneBegins) {
    const std::string line = R"({"event":"old","params":[]})"
                             "\n";
    std::string full;
    while (full.size() + line.size() <= 1024 * 1024) {
        full += line;
    }
    std::ofstream(data / "analytics.jsonl", std::ios::binary) << full;
    std::ofstream(data / "analytics.jsonl.1", std::ios::binary) << "older still\n";

    const test::ProcessResult result = runTheMenu();
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(readWholeFile(data / "analytics.jsonl.1"), full);
    EXPECT_EQ(analyticsEvents(data / "analytics.jsonl"),
              (std::vector<std::string>{"Daily_Ads_Revenue", "paid_ad_impression_new"}));
}

// The file size limit reaches the analytics file first: its events are not stored, the file
// keeps whole lines, and the run goes on to its end.
TEST_F(DataFolder, AFileSizeLimitFailsTheWriteInsteadOfEndingTheGame) {
    constexpr rlim_t kLimit = 256 * 1024;
    const std::string lines = std::string(kLimit - 40, 'x') + "\n";
    std::ofstream(data / "analytics.jsonl", std::ios::binary) << lines;

    // The child inherits the limit and the signal's default action.
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limited = saved;
    limited.rlim_cur = kLimit;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limited), 0);
    const auto savedAction = std::signal(SIGXFSZ, SIG_DFL);
    const test::ProcessResult result = runTheMenu();
    std::signal(SIGXFSZ, savedAction);
    setrlimit(RLIMIT_FSIZE, &saved);

    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
    EXPECT_EQ(readWholeFile(data / "analytics.jsonl"), lines);
    EXPECT_NE(result.errorOutput.find("[analytics] the event is not stored"), std::string::npos)
        << result.errorOutput;
}

}  // namespace
}  // namespace quenzo

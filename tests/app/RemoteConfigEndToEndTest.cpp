// The remote-config cycle through the quenzo binary, against the studio server on loopback: a
// headless run keeps to the wall clock while the request is out, so a "4 s" run gives a server
// that answers late its real time and the values land.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::StudioServer;
using test::StudioServerSetup;
using test::StudioTransport;

struct ServerCase {
    std::string name;
    std::vector<std::string> faults;

    friend void PrintTo(const ServerCase& c, std::ostream* out) { *out << c.name; }
};

class RemoteConfigEndToEnd : public testing::TestWithParam<ServerCase> {};

TEST_P(RemoteConfigEndToEnd, FetchedValuesLandWithinAFourSecondRun) {
    StudioServer studio(StudioServerSetup{
        .files = {{"remote-config.json", R"({"launchad":"2","LaunchAdTimeoutInSeconds":"8",)"
                                         R"("app_resume_appopenad":"1"})"}},
        .faults = GetParam().faults,
        .transport = StudioTransport::PlainHttp});
    test::ScratchFolder home;
    const std::string settings = (home / "settings.json").string();
    std::ofstream(settings) << json{
        {"remote_config_url", studio.url("/remote-config.json")},
        {"allow_loopback_http",
         true}}.dump();
    // A fresh install activates what the first fetch brought; the fetch on resuming hands it on.
    const std::string script = (home / "run.txt").string();
    std::ofstream(script) << "2 pause on\n2.1 pause off\n";
    const std::string trace = (home / "trace.jsonl").string();

    const test::ProcessResult result =
        test::runQuenzo(home, {"--headless", "--seconds", "4", "--settings", settings, "--script",
                               script, "--data-dir", (home / "data").string(), "--trace", trace});
    ASSERT_EQ(result.exitCode, 0) << result.errorOutput;

    const std::vector<json> lines = test::readTrace(trace);
    int completed = 0;
    for (const json& line : test::linesOfType(lines, "log")) {
        completed += line["text"] == "Fetch completed successfully!" ? 1 : 0;
    }
    EXPECT_EQ(completed, 2);
    const json& prefs = lines.back()["prefs"];
    EXPECT_EQ(prefs.value("LaunchAdStatusInRemoteConfig", -1), 2) << prefs;
    EXPECT_EQ(prefs.value("LaunchAdTimeoutInRemoteConfig", -1), 8) << prefs;
    EXPECT_EQ(prefs.value("AppResumeAppOpenAdStatusInRemoteConfig", -1), 1) << prefs;
}

// A run with nothing set up (every address the built-in placeholder), and one against the studio
// server as ./dev studio-server serves it, have nothing to warn about: the console stays empty.
TEST(RemoteConfigQuiet, ARunOnTheDefaultsOrAgainstTheStudioServersOwnContentWarnsOfNothing) {
    StudioServer studio(StudioServerSetup{
        .files = {{"remote-config.json",
                   test::readWholeFile(std::filesystem::path(QUENZO_SOURCE_DIR) /
                                       "tools/studio-server/content/remote-config.json")}},
        .transport = StudioTransport::PlainHttp,
        .catalogue = true});
    test::ScratchFolder home;
    const std::string settings = (home / "settings.json").string();
    std::ofstream(settings) << json{
        {"remote_config_url", studio.url("/remote-config.json")},
        {"cross_promotion_base_url", studio.url("")},
        {"connectivity_probe_url", studio.url("/remote-config.json")},
        {"allow_loopback_http",
         true}}.dump();
    const std::vector<std::vector<std::string>> runs = {
        {"--headless", "--seconds", "4"},
        {"--headless", "--seconds", "4", "--scene", "Game", "--autoplay"},
        {"--headless", "--seconds", "4", "--settings", settings},
    };
    for (const std::vector<std::string>& run : runs) {
        SCOPED_TRACE(testing::PrintToString(run));
        std::vector<std::string> arguments = run;
        arguments.insert(arguments.end(), {"--data-dir", (home / "data").string()});
        const test::ProcessResult result = test::runQuenzo(home, arguments);
        ASSERT_EQ(result.exitCode, 0) << result.errorOutput;
        EXPECT_EQ(result.errorOutput, "");
    }
    EXPECT_FALSE(studio.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Servers, RemoteConfigEndToEnd,
    testing::Values(ServerCase{"AnsweringAtOnce", {}},
                    ServerCase{"AnsweringAfterASecond", {"/remote-config.json=slow"}}),
    [](const testing::TestParamInfo<ServerCase>& test) { return test.param.name; });

}  // namespace
}  // namespace quenzo

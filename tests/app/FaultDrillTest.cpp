// The fault drill: one whole scripted run of the quenzo binary against the studio server under
// each fault it knows, after a clean run has filled the cache. The run goes through the menu, the
// more-games panel and a bot game, with the network going off and on, while the remote
// configuration and the promotion catalogue fail. Whatever the fault, the run ends cleanly, logs
// no exception, keeps its frames coming and keeps the cache the clean run left.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct FaultCase {
    std::string name;
    std::string fault;  // a studio-server fault kind; none with an untrusted certificate
    test::StudioTransport transport = test::StudioTransport::TrustedHttps;

    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

constexpr const char* kCataloguePath = "/games/android/newcrosspromotion/gamespromotion.JSON";
constexpr const char* kRemoteConfigPath = "/remote-config.json";
constexpr const char* kWholeRun =
    "0 pref LaunchAdStatusInRemoteConfig int 0\n"
    "1 click playButton\n"
    "2 back\n"
    "4 network off\n"
    "5 back\n"
    "6 click PlayClick\n"
    "7 autoplay on\n"
    "9 network on\n"
    "14 pause on\n"
    "14.5 pause off\n";

std::vector<json> runAgainst(const test::StudioServer& studio, const test::ScratchFolder& home,
                             const std::string& script, double seconds) {
    const json noFill = {{"fill", 0}};
    const json settings = {{"remote_config_url", studio.url(kRemoteConfigPath)},
                           {"connectivity_probe_url", studio.url(kRemoteConfigPath)},
                           {"cross_promotion_base_url", studio.url("")},
                           {"ca_file", test::StudioServer::caFile()},
                           {"ad_network", {{"interstitial", noFill}, {"app_open", noFill}}}};
    return test::runHeadless(home, {.settings = settings,
                                    .script = script,
                                    .seconds = seconds,
                                    .moreArguments = {"--bot-error", "0.1", "--seed", "5"}});
}

class FaultDrill : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultDrill, AWholeRunEndsCleanlyAndKeepsTheCache) {
    const std::string remoteConfig = test::readWholeFile(
        fs::path(QUENZO_SOURCE_DIR) / "tools/studio-server/content/remote-config.json");
    test::ScratchFolder home;
    const fs::path resources = home / "data" / "Resources";
    {
        test::StudioServer clean(
            {.files = {{"remote-config.json", remoteConfig}}, .catalogue = true});
        // The more-games panel fetches the catalogue and its icons.
        runAgainst(clean, home,
                   "0 pref LaunchAdStatusInRemoteConfig int 0\n1 click playButton\n2 back\n", 5.0);
    }
    const std::string cached = test::readWholeFile(resources / "gamespromotion.json");
    ASSERT_FALSE(cached.empty()) << "the clean run cached no catalogue";

    std::vector<std::string> faults;
    if (!GetParam().fault.empty()) {
        faults = {std::string(kCataloguePath) + "=" + GetParam().fault,
                  std::string(kRemoteConfigPath) + "=" + GetParam().fault};
    }
    test::StudioServer faulty({.files = {{"remote-config.json", remoteConfig}},
                               .faults = faults,
                               .transport = GetParam().transport,
                               .catalogue = true});
    const std::vector<json> lines = runAgainst(faulty, home, kWholeRun, 20.0);

    ASSERT_FALSE(lines.empty());
    for (const json& line : test::linesOfType(lines, "log")) {
        EXPECT_NE(line["level"], "exception") << line["text"];
    }
    uint64_t frame = 0;
    for (const json& line : lines) {
        ASSERT_GE(line["frame"].get<uint64_t>(), frame) << line.dump();
        frame = line["frame"];
    }
    EXPECT_GE(lines.back()["frames"].get<uint64_t>(), 20u * 60u - 1u);
    EXPECT_EQ(test::readWholeFile(resources / "gamespromotion.json"), cached);
    EXPECT_TRUE(fs::exists(resources / "Icons" / "stackbloom.jpg"));
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, FaultDrill,
    testing::Values(FaultCase{"ServerError", "500"}, FaultCase{"Throttled", "429"},
                    FaultCase{"ConnectionClosed", "close"}, FaultCase{"Stall", "stall"},
                    FaultCase{"Truncated", "truncated"},
                    FaultCase{"UntrustedCertificate", "", test::StudioTransport::UntrustedHttps}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

}  // namespace
}  // namespace quenzo

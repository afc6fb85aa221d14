// The fault drill: one whole scripted run of the quenzo binary against the studio server under
// each fault it knows, after a clean run has filled the cache. The run goes through the menu and
// its more-games panel, a bot game lost to an interstitial, the continue offer with its
// promotion video, the rewarded continue, the results' grid, home and return, and back to the
// menu, with the network going off and on (also while the catalogue, the icons and the videos
// download). Every path the run fetches fails: the remote configuration, the catalogue, an icon
// and a video the cache lacks. Whatever the fault, the server's log shows it struck every path,
// and the run ends cleanly at its last step, logs no exception, keeps its frames coming and
// keeps the cache the clean run left.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

struct FaultCase {
    std::string name;
    std::string fault;  // a studio-server fault kind; none for a clean server or a bad certificate
    // Whether the missing icon and video arrive in the end (no fault, or only a slow one).
    bool filesArrive = false;
    test::StudioTransport transport = test::StudioTransport::TrustedHttps;

    friend void PrintTo(const FaultCase& c, std::ostream* out) { *out << c.name; }
};

constexpr const char* kFolder = "/games/android/newcrosspromotion/";
// One path of each kind the run fetches; the icon and the video are taken out of the cache
// before the drill so that the run asks for them.
const std::vector<std::string> kFaultedPaths = {
    "/remote-config.json",
    std::string(kFolder) + "gamespromotion.JSON",
    std::string(kFolder) + "300x300/stackbloom.jpg",
    std::string(kFolder) + "videos/stackbloom_promo.mp4",
};
const fs::path kMissingIcon = fs::path("Icons") / "stackbloom.jpg";
const fs::path kMissingVideo = fs::path("Videos") / "stackbloom_promo.mp4";

constexpr double kWholeRunSeconds = 23.4;
constexpr const char* kWholeRun =
    "0 pref LaunchAdStatusInRemoteConfig int 0\n"
    "0.5 click playButton\n"
    "1 back\n"  // the menu's more-games panel: the catalogue and its icons
    "1.05 network off\n"
    "1.5 network on\n"
    "1.8 back\n"
    "2.4 click PlayClick\n"  // after the panel has gone; the bot loses at 10.1 s, the interstitial
                             // runs 1 s
    "4.4 network off\n"
    "7.4 network on\n"
    "12.9 click ShowContinuePanel\n"  // the promotion video; missing videos download
    "12.95 network off\n"
    "13.3 network on\n"
    "13.4 click WatchNow\n"  // a 1-second video, then the game goes on until 15.2 s
    "18.4 click CrossPromoButton\n"
    "18.9 home\n"
    "19.4 return\n"  // an app-open ad from 20.4 s to 21.4 s
    "21.9 click CloseGameOver1\n";
// What the clean run needs to fill the cache: the panel, and a lost game's continue offer.
constexpr double kCleanRunSeconds = 13.4;
constexpr const char* kCleanRun =
    "0 pref LaunchAdStatusInRemoteConfig int 0\n"
    "0.5 click playButton\n"
    "1 back\n"
    "1.8 back\n"
    "2.4 click PlayClick\n"
    "12.9 click ShowContinuePanel\n";

json adFormat(double length) {
    return {{"fill", 1.0}, {"latency_s", 0.5}, {"length_s", length}, {"paid_micros", 1000}};
}

std::vector<json> runAgainst(const test::StudioServer& studio, const test::ScratchFolder& home,
                             const std::string& script, double seconds) {
    const json settings = {{"remote_config_url", studio.url("/remote-config.json")},
                           {"connectivity_probe_url", studio.url("/generate_204")},
                           {"cross_promotion_base_url", studio.url("")},
                           {"ca_file", test::StudioServer::caFile()},
                           {"ad_show_type", "Release"},
                           {"ad_units",
                            {{"interstitial", "unit-interstitial"},
                             {"app_open", "unit-app-open"},
                             {"rewarded", "unit-rewarded"}}},
                           {"ad_network",
                            {{"interstitial", adFormat(1.0)},
                             {"app_open", adFormat(1.0)},
                             {"rewarded", adFormat(1.0)}}}};
    return test::runHeadless(
        home, {.settings = settings,
               .script = script,
               .seconds = seconds,
               .moreArguments = {"--autoplay", "--bot-error", "0.1", "--seed", "22"}});
}

// Every file under the cache folder, by its path there, with its content.
std::map<fs::path, std::string> filesUnder(const fs::path& folder) {
    std::map<fs::path, std::string> files;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder)] = test::readWholeFile(entry.path());
        }
    }
    return files;
}

// Holds a port of 127.0.0.1 between two servers, so that the drill's server takes the clean
// one's port (the cached catalogue's video addresses name it) and nobody else can take it in
// between. The servers bind with SO_REUSEPORT, as this socket does; it never listens.
class PortHold {
public:
    explicit PortHold(int port) : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
        const int yes = 1;
        setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
        setsockopt(socket_, SOL_SOCKET, SO_REUSEPORT, &yes, sizeof(yes));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(static_cast<uint16_t>(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        held_ = bind(socket_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~PortHold() { close(socket_); }
    PortHold(const PortHold&) = delete;
    PortHold& operator=(const PortHold&) = delete;
    bool held() const { return held_; }

private:
    int socket_;
    bool held_ = false;
};

class FaultDrill : public testing::TestWithParam<FaultCase> {};

TEST_P(FaultDrill, AWholeRunEndsAtItsLastStepAndKeepsTheCache) {
    const FaultCase& drill = GetParam();
    const test::StudioServerSetup served{
        .files = {{"remote-config.json",
                   test::readWholeFile(fs::path(QUENZO_SOURCE_DIR) /
                                       "tools/studio-server/content/remote-config.json")},
                  {"generate_204", ""}},
        .catalogue = true};
    test::ScratchFolder home;
    const fs::path resources = home / "data" / "Resources";

    std::optional<test::StudioServer> clean(std::in_place, served);
    const int port = clean->port();
    PortHold hold(port);
    ASSERT_TRUE(hold.held()) << "cannot hold port " << port;
    runAgainst(*clean, home, kCleanRun, kCleanRunSeconds);
    clean.reset();
    const std::map<fs::path, std::string> cached = filesUnder(resources);
    for (const fs::path& file : {fs::path("gamespromotion.json"), kMissingIcon, kMissingVideo}) {
        ASSERT_TRUE(cached.contains(file)) << "the clean run did not cache " << file;
    }
    fs::remove(resources / kMissingIcon);
    fs::remove(resources / kMissingVideo);

    test::StudioServerSetup faulty = served;
    faulty.transport = drill.transport;
    faulty.port = port;
    if (!drill.fault.empty()) {
        for (const std::string& path : kFaultedPaths) {
            faulty.faults.push_back(path + "=" + drill.fault);
        }
    }
    test::StudioServer studio(faulty);
    const auto started = std::chrono::steady_clock::now();
    const std::vector<json> lines = runAgainst(studio, home, kWholeRun, kWholeRunSeconds);
    RecordProperty("wall_ms",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));

    // The fault struck every path: each was asked for and answered with the fault, or, with the
    // untrusted certificate, each failed the certificate check and nothing got through.
    const std::vector<std::string> requests = studio.requests();
    if (drill.transport == test::StudioTransport::UntrustedHttps) {
        EXPECT_TRUE(requests.empty()) << requests.front();
    }
    for (const std::string& path : kFaultedPaths) {
        if (drill.transport == test::StudioTransport::UntrustedHttps) {
            const auto refused = [&path](const json& line) {
                const std::string text = line["text"];
                return text.find(path + " failed: SSL certificate problem") != std::string::npos;
            };
            const std::vector<json> logs = test::linesOfType(lines, "log");
            EXPECT_TRUE(std::any_of(logs.begin(), logs.end(), refused))
                << "no request for " << path << " met the certificate";
        } else if (!drill.fault.empty()) {
            const std::string struck = "GET " + path + " -> fault " + drill.fault;
            EXPECT_NE(std::find(requests.begin(), requests.end(), struck), requests.end())
                << "the fault never struck " << path;
        }
    }

    // The run ended by itself, cleanly, at its last step: back on the menu after two lost
    // games, one continue and the app-open ad after home and return.
    ASSERT_FALSE(lines.empty());
    for (const json& line : test::linesOfType(lines, "log")) {
        EXPECT_NE(line["level"], "exception") << line["text"];
    }
    uint64_t frame = 0;
    for (const json& line : lines) {
        ASSERT_GE(line["frame"].get<uint64_t>(), frame) << line.dump();
        frame = line["frame"];
    }
    const json& state = lines.back();
    ASSERT_EQ(state["type"], "state");
    EXPECT_GE(state["frames"].get<uint64_t>(), static_cast<uint64_t>(kWholeRunSeconds * 60) - 1);
    EXPECT_EQ(state["scene"], "FirstScene");
    EXPECT_EQ(test::logCount(lines, "Called Gameover....!!!"), 2);
    EXPECT_EQ(test::logCount(lines, "1. continue started"), 1);
    EXPECT_EQ(test::logCount(lines, "App Open ad opened."), 1);
    EXPECT_EQ(test::linesOfType(lines, "url").size(), 1u) << "the results' grid has buttons";

    // Nothing cached was lost or spoilt; the missing files arrived whole or not at all.
    std::map<fs::path, std::string> after = filesUnder(resources);
    for (const fs::path& missing : {kMissingIcon, kMissingVideo}) {
        if (drill.filesArrive) {
            EXPECT_TRUE(after.contains(missing)) << missing;
        }
        if (!after.contains(missing)) {
            after[missing] = cached.at(missing);
        }
    }
    EXPECT_EQ(after.size(), cached.size());
    for (const auto& [file, content] : cached) {
        EXPECT_TRUE(after.contains(file) && after[file] == content) << file << " changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryFault, FaultDrill,
    testing::Values(FaultCase{"NoFault", "", true}, FaultCase{"ServerError", "500"},
                    FaultCase{"Throttled", "429"}, FaultCase{"ThrottledForever", "429-forever"},
                    FaultCase{"ConnectionClosed", "close"}, FaultCase{"Stall", "stall"},
                    FaultCase{"Truncated", "truncated"}, FaultCase{"Endless", "endless"},
                    FaultCase{"Slow", "slow", true},
                    FaultCase{"UntrustedCertificate", "", false,
                              test::StudioTransport::UntrustedHttps}),
    [](const testing::TestParamInfo<FaultCase>& param) { return param.param.name; });

}  // namespace
}  // namespace quenzo

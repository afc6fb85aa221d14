// The promoted-games grid through the quenzo binary, against the studio server's catalogue over
// HTTPS: the first run fills the cache and a click opens a store page; a run without network
// builds the grid from the cache alone.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

class CrossPromotionEndToEnd : public testing::Test {
protected:
    std::vector<json> run(const std::string& script, double seconds,
                          const std::vector<std::string>& extra = {}) {
        // No ad fills, so none covers the panels the script opens.
        const json noFill = {{"fill", 0}};
        const json settings = {{"cross_promotion_base_url", studio.url("")},
                               {"ca_file", test::StudioServer::caFile()},
                               {"ad_network", {{"interstitial", noFill}, {"app_open", noFill}}}};
        return test::runHeadless(
            home,
            {.settings = settings, .script = script, .seconds = seconds, .moreArguments = extra});
    }

    static std::vector<std::string> addresses(const std::vector<json>& lines) {
        std::vector<std::string> out;
        for (const json& line : test::linesOfType(lines, "url")) {
            out.push_back(line["address"]);
        }
        return out;
    }

    test::StudioServer studio{test::StudioServerSetup{.catalogue = true}};
    test::ScratchFolder home;
    fs::path dataDir = home / "data";
};

TEST_F(CrossPromotionEndToEnd, TheMoreGamesPanelShowsTheStudiosGamesAndOpensTheirStorePages) {
    // Accept the terms, open the more-games panel with the back key, click the first game. No
    // launch ad: a full-screen ad would take the back key itself.
    std::vector<json> first =
        run("0 pref LaunchAdStatusInRemoteConfig int 0\n1 click playButton\n2 back\n4 click "
            "CrossPromoButton\n",
            5.0);
    // With nothing cached, buttons come in the order the icons arrive, so any studio game may
    // be first; never the running game itself.
    const std::vector<std::string> firstOpened = addresses(first);
    ASSERT_EQ(firstOpened.size(), 1u);
    EXPECT_EQ(firstOpened[0].rfind("market://details?id=com.velmor.", 0), 0u) << firstOpened[0];
    EXPECT_NE(firstOpened[0], "market://details?id=com.velmor.quenzo");
    const fs::path icons = dataDir / "Resources" / "Icons";
    for (const char* name :
         {"stackbloom", "orbitdrop", "tinyharbor", "ropeclimb", "pixelpond", "quenzo"}) {
        EXPECT_TRUE(fs::exists(icons / (std::string(name) + ".jpg"))) << name;
    }
    EXPECT_TRUE(fs::exists(dataDir / "Resources" / "gamespromotion.json"));

    // No network: the cached grid alone, in catalogue order, so its first game comes first.
    std::vector<json> offline = run("0 network off\n1 back\n2 click CrossPromoButton\n", 3.0);
    EXPECT_EQ(addresses(offline),
              std::vector<std::string>{"market://details?id=com.velmor.stackbloom"});
}

TEST_F(CrossPromotionEndToEnd, TheResultsShowTheGridOfTheComponentKeptFromTheMenu) {
    // Accept, play, let a clumsy bot lose, then keep clicking the first grid button.
    std::string script = "1 click playButton\n2 click PlayClick\n3 autoplay on\n";
    for (int t = 6; t <= 28; t += 2) {
        script += std::to_string(t) + " click CrossPromoButton\n";
    }
    const std::vector<json> lines = run(script, 30.0, {"--bot-error", "0.6", "--seed", "3"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["scene"], "Game");
    EXPECT_EQ(lines.back()["results"]["shown"], true);
    const std::vector<std::string> opened = addresses(lines);
    ASSERT_FALSE(opened.empty());
    for (const std::string& address : opened) {
        EXPECT_EQ(address.rfind("market://details?id=com.velmor.", 0), 0u) << address;
        EXPECT_NE(address, "market://details?id=com.velmor.quenzo");
    }
}

}  // namespace
}  // namespace quenzo

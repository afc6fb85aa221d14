// The promotion downloads through the quenzo binary, against a studio server that is slow or
// hostile, or with a data folder turned against the player: a video slower than any fixed
// time-out still arrives; stalled downloads go a few at a time; the caches keep to their sizes;
// cache folders that are links to the player's own files are left alone.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

constexpr const char* kFolder = "games/android/newcrosspromotion/";

// The menu's more-games panel (the catalogue and its icons), then a game lost at once and its
// continue offer, which asks for the videos at 7.9 s (the play button is free once the
// more-games card has gone).
constexpr const char* kPanelThenOffer =
    "0 pref LaunchAdStatusInRemoteConfig int 0\n"
    "0.5 click playButton\n"
    "1 back\n"
    "1.8 back\n"
    "2.4 click PlayClick\n"
    "5.9 tap\n"
    "7.9 click ShowContinuePanel\n";

json gameEntry(const std::string& name) {
    return {{"packagename_imagename_gamename", {"com.velmor." + name, name, name}}};
}

json videoEntry(const std::string& name, const std::string& address) {
    return {{"packagename_videoname_gamename_url", {"com.velmor." + name, name, name, address}}};
}

class DownloadBoundsEndToEnd : public testing::Test {
protected:
    // A server with those faults and files, and the catalogue `entries` makes once the
    // server's address is known.
    void serve(const test::StudioServerSetup& setup,
               const std::function<json(const test::StudioServer&)>& entries) {
        studio.emplace(setup);
        studio->serve(std::string(kFolder) + "gamespromotion.JSON", entries(*studio).dump());
    }

    std::vector<json> run(double seconds, const json& more = json::object()) {
        json settings = {
            {"cross_promotion_base_url", studio->url("")},
            {"ca_file", test::StudioServer::caFile()},
            {"ad_network", {{"interstitial", {{"fill", 0}}}, {"app_open", {{"fill", 0}}}}}};
        settings.update(more);
        return test::runHeadless(home, {.settings = settings,
                                        .script = kPanelThenOffer,
                                        .seconds = seconds,
                                        .moreArguments = {"--seed", "3"}});
    }

    int requestsStarting(const std::string& prefix) const {
        const std::vector<std::string> requests = studio->requests();
        return static_cast<int>(
            std::count_if(requests.begin(), requests.end(),
                          [&](const auto& line) { return line.rfind(prefix, 0) == 0; }));
    }

    static std::uintmax_t bytesIn(const fs::path& folder) {
        std::uintmax_t total = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            total += entry.file_size();
        }
        return total;
    }

    std::optional<test::StudioServer> studio;
    test::ScratchFolder home;
    fs::path resources = home / "data" / "Resources";
};

// 33 kB at 3 kB/s: eleven seconds, past any fixed ten-second cap, and never quiet for long.
TEST_F(DownloadBoundsEndToEnd, AVideoSlowerThanAnyFixedTimeOutStillArrivesWhole) {
    const std::string clip(33000, 'v');
    serve({.files = {{"clips/slow.mp4", clip}}, .faults = {"/clips/*=trickle:3000"}},
          [](const test::StudioServer& server) {
              return json{
                  {"GameDetails", json::array()},
                  {"VideoPromotionDetails", {videoEntry("slow", server.url("/clips/slow.mp4"))}}};
          });
    const std::vector<json> lines = run(20.0);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(test::readWholeFile(resources / "Videos" / "slow.mp4"), clip);
    EXPECT_EQ(requestsStarting("GET /clips/slow.mp4 -> fault"), 1);
}

TEST_F(DownloadBoundsEndToEnd, StalledDownloadsGoAFewAtATime) {
    serve({.faults = {"/stalled/*=stall-after:1000",
                      std::string("/") + kFolder + "300x300/*=stall-after:1000"}},
          [](const test::StudioServer& server) {
              json games = json::array();
              json videos = json::array();
              for (int i = 0; i < 100; ++i) {
                  games.push_back(gameEntry("g" + std::to_string(i)));
              }
              for (int i = 0; i < 40; ++i) {
                  const std::string name = "v" + std::to_string(i);
                  videos.push_back(videoEntry(name, server.url("/stalled/" + name + ".mp4")));
              }
              return json{{"GameDetails", games}, {"VideoPromotionDetails", videos}};
          });
    // Shorter than the stall limit: the first few are still stalled when the run ends.
    const std::vector<json> lines = run(10.0);

    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["type"], "state");
    EXPECT_EQ(requestsStarting("GET /stalled/"), 2);
    EXPECT_EQ(requestsStarting(std::string("GET /") + kFolder + "300x300/"), 4);
}

// The studio catalogue's icons (a few kilobytes each as cached) and three 200 kB videos, into
// caches of 12 kB and 450 kB.
TEST_F(DownloadBoundsEndToEnd, TheCachesKeepToTheirSizes) {
    test::StudioServerSetup setup{.catalogue = true};
    for (int i = 0; i < 3; ++i) {
        setup.files["clips/v" + std::to_string(i) + ".mp4"] = std::string(200000, 'v');
    }
    serve(setup, [](const test::StudioServer& server) {
        json games = json::array();
        for (const char* name :
             {"stackbloom", "orbitdrop", "tinyharbor", "ropeclimb", "pixelpond"}) {
            games.push_back(gameEntry(name));
        }
        json videos = json::array();
        for (int i = 0; i < 3; ++i) {
            const std::string name = "v" + std::to_string(i);
            videos.push_back(videoEntry(name, server.url("/clips/" + name + ".mp4")));
        }
        return json{{"GameDetails", games}, {"VideoPromotionDetails", videos}};
    });
    const std::vector<json> lines =
        run(10.0, {{"cache_limits", {{"videos", 450000}, {"icons", 12000}}}});

    ASSERT_FALSE(lines.empty());
    EXPECT_LE(bytesIn(resources / "Videos"), 450000u);
    EXPECT_LE(bytesIn(resources / "Icons"), 12000u);
    EXPECT_EQ(std::distance(fs::directory_iterator(resources / "Videos"), fs::directory_iterator()),
              2);
    EXPECT_GE(std::distance(fs::directory_iterator(resources / "Icons"), fs::directory_iterator()),
              1);
    int videosRefused = 0;
    int iconsRefused = 0;
    for (const json& line : test::linesOfType(lines, "log")) {
        const std::string text = line["text"];
        if (text.find("is not cached") != std::string::npos) {
            videosRefused += text.find("/Videos/") != std::string::npos;
            iconsRefused += text.find("/Icons/") != std::string::npos;
        }
    }
    EXPECT_EQ(videosRefused, 1);
    EXPECT_GE(iconsRefused, 1);
}

// The cache folders are links to the player's pictures and films: the game neither deletes
// nor writes there, says so, and caches nothing in this run.
TEST_F(DownloadBoundsEndToEnd, CacheFoldersThatAreLinksAreRefusedAndWhatTheyPointAtIsLeftAlone) {
    studio.emplace(test::StudioServerSetup{.catalogue = true});
    const fs::path pictures = home / "pictures";
    const fs::path films = home / "films";
    fs::create_directories(pictures);
    fs::create_directories(films);
    for (const char* name : {"holiday1.jpg", "holiday2.jpg", "holiday3.jpg"}) {
        std::ofstream(pictures / name) << name;
    }
    std::ofstream(films / "film.mp4") << "film";
    fs::create_directories(resources);
    fs::create_directory_symlink(pictures, resources / "Icons");
    fs::create_directory_symlink(films, resources / "Videos");

    const std::vector<json> lines = run(9.0);

    ASSERT_FALSE(lines.empty());
    std::vector<std::string> left;
    for (const fs::path& folder : {pictures, films}) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            left.push_back(entry.path().filename().string());
            EXPECT_EQ(test::readWholeFile(entry.path()),
                      entry.path().filename().string() == "film.mp4"
                          ? "film"
                          : entry.path().filename().string());
        }
    }
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"film.mp4", "holiday1.jpg", "holiday2.jpg",
                                              "holiday3.jpg"}));
    int refusals = 0;
    for (const json& line : test::linesOfType(lines, "log")) {
        refusals += line["text"].get<std::string>().find("is a symbolic link") != std::string::npos;
    }
    EXPECT_EQ(refusals, 1);
}

}  // namespace
}  // namespace quenzo

// The continue through a rewarded video in a real window on a virtual display: the network's test
// creative covers the game while the video runs, and once the player closes it after the reward
// the game goes on, read back from the window's screenshots.
#include "tests/app/QuenzoProcess.h"
#include "tests/app/ScreenshotPicture.h"
#include "tests/app/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::coral;
using test::nearWhite;
using test::Picture;
using test::saturatedByHue;

// The test creative's card, and the strip of its dark backdrop below the card.
constexpr std::array<float, 4> kCreativeCardBox{0.15f, 0.25f, 0.85f, 0.75f};
constexpr std::array<float, 4> kCreativeBackdropBox{0.05f, 0.82f, 0.95f, 0.95f};
// The results card's upper part.
constexpr std::array<float, 4> kResultsCardBox{0.12f, 0.26f, 0.88f, 0.47f};

bool navy(int r, int g, int b) {
    return r < 45 && g < 50 && b > 35 && b < 75;
}

class RewardedVideoWindow : public testing::Test {
protected:
    void SetUp() override {
        display = test::VirtualDisplay::start(540, 960);
        if (!display) {
            GTEST_SKIP() << "no Xvfb to open a window on";
        }
        // Only rewarded videos fill, so no interstitial comes between the game over and the
        // continue; a video runs 2 seconds.
        std::ofstream(settings)
            << json{{"ad_network",
                     {{"interstitial", {{"fill", 0.0}}},
                      {"app_open", {{"fill", 0.0}}},
                      {"rewarded", {{"fill", 1.0}, {"latency_s", 0.5}, {"length_s", 2.0}}}}}}
                   .dump();
    }

    // From the menu: accept, play, tap away until the game is lost, ask for the continue's
    // video; then the lines given, and a screenshot at `atSeconds`.
    Picture shoot(const std::string& more, double atSeconds) {
        std::string script =
            "0 pref LaunchAdStatusInRemoteConfig int 0\n0.5 click playButton\n1 click PlayClick\n";
        // Each tap drops the ring wherever it swings; one of these misses the stick almost
        // surely. The taps land on the score label, where no button is.
        for (const char* at : {"4.5", "6.0", "7.5", "9.0", "10.5"}) {
            script += std::string(at) + " tap 0.5 0.1\n";
        }
        script += "12 click ShowContinuePanel\n12.5 click WatchNow\n" + more;
        const std::string scriptFile = (home / "script.txt").string();
        const std::string shot = (home / "shot.png").string();
        std::ofstream(scriptFile) << script;
        const test::ProcessResult result =
            test::runQuenzo(home, {"--data-dir", (home / "data").string(), "--seed", "3",
                                   "--settings", settings, "--script", scriptFile, "--screenshot",
                                   shot, "--at", std::to_string(atSeconds)});
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        Picture picture = Picture::load(shot);
        EXPECT_EQ(picture.width, 540);
        EXPECT_EQ(picture.height, 960);
        return picture;
    }

    std::unique_ptr<test::VirtualDisplay> display;
    test::ScratchFolder home;
    std::string settings = (home / "settings.json").string();
};

TEST_F(RewardedVideoWindow, TheVideoCoversTheGameDuringTheContinueAndTheGameGoesOnAfterIt) {
    const Picture video = shoot("", 13.5);
    ASSERT_FALSE(video.rgba.empty());
    const auto [left, top, right, bottom] = kCreativeCardBox;
    EXPECT_GT(video.count(left, top, right, bottom, nearWhite),
              video.area(left, top, right, bottom) * 6 / 10)
        << "the creative's white card";
    const auto [bl, bt, br, bb] = kCreativeBackdropBox;
    EXPECT_GT(video.count(bl, bt, br, bb, navy), video.area(bl, bt, br, bb) * 8 / 10)
        << "its dark backdrop over the whole screen";
    EXPECT_GT(video.count(0.8f, 0.0f, 1.0f, 0.12f, coral), 1000) << "its close button";

    // Closed after the reward (2 s in), the ring is back above the stick and nothing covers it.
    const Picture after = shoot("15 click AdClose\n", 16.5);
    ASSERT_FALSE(after.rgba.empty());
    const std::array<int, 3> families = saturatedByHue(after);
    EXPECT_GT(families[0] + families[1] + families[2], 900) << "the rings in their colours";
    EXPECT_LT(after.count(bl, bt, br, bb, navy), after.area(bl, bt, br, bb) / 10)
        << "no creative left";
    const auto [rl, rt, rr, rb] = kResultsCardBox;
    EXPECT_LT(after.count(rl, rt, rr, rb, nearWhite), after.area(rl, rt, rr, rb) / 10)
        << "no results card: the game is on";
}

}  // namespace
}  // namespace quenzo

// The game in a real window on a virtual display: the consent screen of a first run, the launch
// ad after the accept and the menu once it is closed, the play scene after the countdown, and
// the results after a lost game, and the continue offer's moving promotion video, read back from
// the window's screenshots.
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

using test::coral;
using test::dark;
using test::nearWhite;
using test::Picture;
using test::saturatedByHue;
using test::teal;

// The consent card, and the menu's play button, in fractions of the window.
constexpr std::array<float, 4> kConsentCardBox{0.12f, 0.2f, 0.88f, 0.55f};
constexpr std::array<float, 4> kPlayButtonBox{0.25f, 0.51f, 0.75f, 0.61f};

// Where the score label and the results card's upper part lie, in fractions of the window.
constexpr std::array<float, 4> kScoreBox{0.1f, 0.06f, 0.9f, 0.2f};
constexpr std::array<float, 4> kCardTopBox{0.12f, 0.26f, 0.88f, 0.47f};

class WindowScreenshot : public testing::Test {
protected:
    void SetUp() override {
        display = test::VirtualDisplay::start(540, 960);
        if (!display) {
            GTEST_SKIP() << "no Xvfb to open a window on";
        }
    }

    // Runs the play scene in a window with these script lines and returns its screenshot.
    Picture shoot(const std::string& script, double atSeconds) {
        return shootFrom({"--scene", "Game"}, script, atSeconds);
    }
    // The same from the window's own first scene, the menu.
    Picture shootMenu(const std::string& script, double atSeconds) {
        return shootFrom({}, script, atSeconds);
    }
    Picture shootFrom(std::vector<std::string> arguments, const std::string& script,
                      double atSeconds) {
        return std::move(shootFrom(std::move(arguments), script, std::vector{atSeconds})[0]);
    }
    // One run, a screenshot at each time.
    std::vector<Picture> shootFrom(std::vector<std::string> arguments, const std::string& script,
                                   const std::vector<double>& times) {
        const std::string scriptFile = (home / "script.txt").string();
        std::ofstream(scriptFile) << script;
        for (const std::string& more :
             {std::string("--data-dir"), (home / "data").string(), std::string("--seed"),
              std::string("3"), std::string("--script"), scriptFile, std::string("--screenshot"),
              (home / "shot.png").string(), std::string("--at")}) {
            arguments.push_back(more);
        }
        for (double at : times) {
            arguments.push_back(std::to_string(at));
        }
        const test::ProcessResult result = test::runQuenzo(home, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        std::vector<Picture> pictures;
        for (std::size_t i = 0; i < times.size(); ++i) {
            const std::string name =
                times.size() == 1 ? "shot.png" : "shot-" + std::to_string(i + 1) + ".png";
            pictures.push_back(Picture::load((home / name).string()));
            EXPECT_EQ(pictures.back().width, 540) << name;
            EXPECT_EQ(pictures.back().height, 960) << name;
        }
        return pictures;
    }

    std::unique_ptr<test::VirtualDisplay> display;
    test::ScratchFolder home;
};

TEST_F(WindowScreenshot, AfterTheCountdownTheRingsShowInTheirColoursUnderTheScore) {
    const Picture play = shoot("", 3.4);
    ASSERT_FALSE(play.rgba.empty());

    const std::array<int, 3> families = saturatedByHue(play);
    EXPECT_GT(families[0], 300) << "warm rings (the hovering one, the yellow one)";
    EXPECT_GT(families[1], 300) << "the teal ring";
    EXPECT_GT(families[2], 300) << "the purple ring";

    const auto [left, top, right, bottom] = kScoreBox;
    EXPECT_GT(play.count(left, top, right, bottom, nearWhite), 400) << "the score's digit";
    EXPECT_LT(play.count(kCardTopBox[0], kCardTopBox[1], kCardTopBox[2], kCardTopBox[3], nearWhite),
              play.area(kCardTopBox[0], kCardTopBox[1], kCardTopBox[2], kCardTopBox[3]) / 10)
        << "no results card while playing";
}

TEST_F(WindowScreenshot, TappingAwayAfterTheCountdownEndsInTheResultsPanel) {
    // Each tap drops the ring wherever it swings; one of these misses the stick almost surely.
    // The taps land on the score label, where no button is.
    std::string script;
    for (const char* at : {"3.5", "5.0", "6.5", "8.0", "9.5"}) {
        script += std::string(at) + " tap 0.5 0.1\n";
    }
    const Picture results = shoot(script, 11.5);
    ASSERT_FALSE(results.rgba.empty());

    const auto [left, top, right, bottom] = kCardTopBox;
    EXPECT_GT(results.count(left, top, right, bottom, nearWhite),
              results.area(left, top, right, bottom) * 6 / 10)
        << "the white results card";
    EXPECT_GT(results.count(left, top, right, bottom, dark), 500) << "its dark title";
}

// The continue offer's pop-up: the video's rectangle well inside its edges (the picture is fitted
// into it), and the game's title above it, in fractions of the window.
constexpr std::array<float, 4> kPopupVideoBox{0.37f, 0.26f, 0.63f, 0.54f};
constexpr std::array<float, 4> kPopupTitleBox{0.2f, 0.175f, 0.8f, 0.215f};

TEST_F(WindowScreenshot, TheContinueOfferPlaysAMovingPromotionVideoUnderAFixedTitle) {
    // From the menu, where the catalogue component starts; then taps until one misses (see
    // above), and the offer opens on the results' Continue button.
    std::string script = "0.5 click playButton\n2.5 click PlayClick\n";
    for (const char* at : {"6.0", "7.5", "9.0", "10.5", "12.0"}) {
        script += std::string(at) + " tap 0.5 0.1\n";
    }
    script += "13.5 click ShowContinuePanel\n";
    // No ad fills, so none covers the offer.
    const std::string settings = (home / "settings.json").string();
    std::ofstream(settings)
        << R"({"ad_network": {"interstitial": {"fill": 0}, "app_open": {"fill": 0}}})";
    const std::vector<Picture> shots = shootFrom({"--settings", settings}, script, {16.0, 16.3});
    ASSERT_EQ(shots.size(), 2u);
    ASSERT_FALSE(shots[0].rgba.empty());
    ASSERT_FALSE(shots[1].rgba.empty());

    const auto [left, top, right, bottom] = kPopupVideoBox;
    const int moved = shots[1].differences(shots[0], left, top, right, bottom);
    RecordProperty("video_pixels_changed", moved);
    RecordProperty("video_pixels", shots[0].area(left, top, right, bottom));
    EXPECT_GT(moved, shots[0].area(left, top, right, bottom) / 50) << "the video's picture moves";
    const auto [titleLeft, titleTop, titleRight, titleBottom] = kPopupTitleBox;
    EXPECT_EQ(shots[1].differences(shots[0], titleLeft, titleTop, titleRight, titleBottom), 0)
        << "the title stands still";
    EXPECT_GT(shots[0].count(titleLeft, titleTop, titleRight, titleBottom, dark), 200)
        << "the title is written on the card";
}

TEST_F(WindowScreenshot, AFirstRunOpensOnTheConsentCardAndTheAcceptLeadsToTheLaunchAdThenTheMenu) {
    const Picture consent = shootMenu("", 1.0);
    ASSERT_FALSE(consent.rgba.empty());
    const auto [left, top, right, bottom] = kConsentCardBox;
    EXPECT_GT(consent.count(left, top, right, bottom, nearWhite),
              consent.area(left, top, right, bottom) * 6 / 10)
        << "the white consent card";
    EXPECT_GT(consent.count(0.2f, 0.68f, 0.8f, 0.8f, teal), 3000) << "its accept button";

    // The accept starts the launch: the network's test ad comes after its latency.
    const Picture ad = shootMenu("0.5 click playButton\n", 1.6);
    ASSERT_FALSE(ad.rgba.empty());
    EXPECT_GT(ad.count(0.8f, 0.0f, 1.0f, 0.12f, coral), 1000) << "the test ad's close button";
    EXPECT_LT(
        ad.count(kPlayButtonBox[0], kPlayButtonBox[1], kPlayButtonBox[2], kPlayButtonBox[3], coral),
        100)
        << "the ad covers the menu";

    // Closed, it leaves the menu.
    const Picture menu = shootMenu("0.5 click playButton\n2 click AdClose\n", 3.6);
    ASSERT_FALSE(menu.rgba.empty());
    const auto [pl, pt, pr, pb] = kPlayButtonBox;
    EXPECT_GT(menu.count(pl, pt, pr, pb, coral), menu.area(pl, pt, pr, pb) / 2)
        << "the play button";
    EXPECT_LT(menu.count(left, top, right, bottom, nearWhite),
              menu.area(left, top, right, bottom) / 10)
        << "no consent card after the accept";

    // Consent is stored: the next run goes straight to the launch ad and the menu, and play
    // opens the game.
    const Picture play = shootMenu("1.2 click AdClose\n1.5 click PlayClick\n", 5.4);
    ASSERT_FALSE(play.rgba.empty());
    const std::array<int, 3> families = saturatedByHue(play);
    EXPECT_GT(families[1], 300) << "the teal ring of the play scene";
    EXPECT_GT(families[2], 300) << "the purple ring of the play scene";
}

}  // namespace
}  // namespace quenzo

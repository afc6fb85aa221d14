// The ads of play through the quenzo binary, headless on the simulated ad network: the
// interstitial at each game over, the app-open ad after a home-key exit (and none after a return
// from another ad), fill 0, and a full-screen ad that keeps the player's taps and back key from
// the game under it. Each run accepts the privacy terms with launch ads switched off, so the
// controllers of play start at once.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::linesOfType;
using test::logCount;

json adFormat(double fill, double latency, double length) {
    return {{"fill", fill}, {"latency_s", latency}, {"length_s", length}, {"paid_micros", 4000}};
}

class AdsInPlayEndToEnd : public ::testing::Test {
protected:
    // A headless run of `seconds` with this script after the accept; its trace lines.
    std::vector<json> run(const std::string& script, double seconds, const json& network,
                          const std::vector<std::string>& more = {}) {
        const json settings = {
            {"ad_show_type", "Release"},
            {"ad_units", {{"interstitial", "unit-interstitial"}, {"app_open", "unit-app-open"}}},
            {"ad_network", network}};
        std::vector<std::string> arguments{"--seed", "7"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return test::runHeadless(
            home,
            {.settings = settings,
             .script = "0 pref LaunchAdStatusInRemoteConfig int 0\n0.5 click playButton\n" + script,
             .seconds = seconds,
             .moreArguments = arguments});
    }
    // The ad events of a format, in order.
    static std::vector<std::string> adEvents(const std::vector<json>& lines, const char* format) {
        std::vector<std::string> events;
        for (const json& line : linesOfType(lines, "ad")) {
            if (line["format"] == format) {
                events.push_back(line["event"]);
            }
        }
        return events;
    }
    static int count(const std::vector<std::string>& events, const std::string& event) {
        return static_cast<int>(std::count(events.begin(), events.end(), event));
    }
    static double timeOf(const std::vector<json>& lines, const char* format, const char* event,
                         int nth = 0) {
        for (const json& line : linesOfType(lines, "ad")) {
            if (line["format"] == format && line["event"] == event && nth-- == 0) {
                return line["t"].get<double>();
            }
        }
        return -1.0;
    }

    test::ScratchFolder home;
    std::string dataDir = (home / "data").string();
};

TEST_F(AdsInPlayEndToEnd, EveryGameOverWithALoadedAdShowsOneAndItsCloseAsksForTheNext) {
    // Two bot games that are lost quickly, one after the other through the replay button.
    const json network{{"interstitial", adFormat(1.0, 0.5, 2.0)},
                       {"app_open", adFormat(1.0, 0.5, 2.0)}};
    const std::vector<json> lines = run("1 click PlayClick\n14 click CloseGameOver2\n", 28.0,
                                        network, {"--autoplay", "--bot-error", "0.6"});
    const std::vector<std::string> events = adEvents(lines, "interstitial");
    EXPECT_EQ(logCount(lines, "Called Gameover....!!!"), 2);
    EXPECT_EQ(count(events, "shown"), 2) << "one interstitial at each game over";
    EXPECT_EQ(count(events, "closed"), 2);
    EXPECT_EQ(count(events, "load"), 3) << "the first, and one after each close";
    EXPECT_EQ(count(adEvents(lines, "app_open"), "shown"), 0)
        << "coming back from an interstitial shows no app-open ad";
    // Release: the paid events are reported, each with the interstitial's unit.
    int impressions = 0;
    for (const json& line : linesOfType(lines, "analytics")) {
        if (line["event"] == "paid_ad_impression_new") {
            ++impressions;
            EXPECT_EQ(line["params"][3][1], "unit-interstitial");
        }
    }
    EXPECT_EQ(impressions, 2);
    EXPECT_EQ(lines.back()["game_over"], true);
    EXPECT_EQ(lines.back()["results"]["shown"], true);
}

TEST_F(AdsInPlayEndToEnd, TheSameSeedGivesTheSameAdsAtTheSameMoments) {
    // Half the loads fill: which ones, and when everything happens, follow from the seed alone.
    const json network{{"interstitial", adFormat(0.5, 0.5, 2.0)},
                       {"app_open", adFormat(0.5, 0.5, 2.0)}};
    const std::string script =
        "1 click PlayClick\n6 home\n7 return\n14 click CloseGameOver2\n20 home\n21 return\n";
    std::vector<std::vector<json>> runs;
    for (int i = 0; i < 2; ++i) {
        std::filesystem::remove_all(dataDir);
        std::vector<json> ads;
        for (const json& line : run(script, 28.0, network, {"--autoplay", "--bot-error", "0.6"})) {
            if (line["type"] == "ad" || line["type"] == "analytics") {
                ads.push_back(line);
            }
        }
        runs.push_back(std::move(ads));
    }
    EXPECT_FALSE(runs[0].empty());
    EXPECT_EQ(runs[0], runs[1]);
}

TEST_F(AdsInPlayEndToEnd, AHomeKeyExitShowsTheAppOpenAdBehindOneSecondOfCoverOnReturn) {
    const json network{{"interstitial", adFormat(1.0, 0.5, 2.0)},
                       {"app_open", adFormat(1.0, 0.5, 2.0)}};
    const std::vector<json> lines = run("3 home\n4 return\n", 9.0, network);
    const std::vector<std::string> events = adEvents(lines, "app_open");
    ASSERT_EQ(count(events, "shown"), 1);
    EXPECT_EQ(logCount(lines, "ShowAppOpenAdWithLoading"), 1);
    const double shownAt = timeOf(lines, "app_open", "shown");
    EXPECT_NEAR(shownAt, 5.0, 0.05) << "one second of cover after the return";
    EXPECT_EQ(count(events, "closed"), 1);
    EXPECT_EQ(count(events, "load"), 2) << "the next ad is asked for after the dismissal";
    EXPECT_EQ(logCount(lines, "App Open ad dismissed."), 1);
}

TEST_F(AdsInPlayEndToEnd, WithFillZeroNoAdEverComesAndTheGameAndItsResultsStillWork) {
    const json network{{"interstitial", adFormat(0.0, 0.5, 2.0)},
                       {"app_open", adFormat(0.0, 0.5, 2.0)}};
    const std::vector<json> lines = run("1 click PlayClick\n9 home\n10 return\n", 14.0, network,
                                        {"--autoplay", "--bot-error", "0.6"});
    for (const char* format : {"interstitial", "app_open"}) {
        SCOPED_TRACE(format);
        EXPECT_EQ(count(adEvents(lines, format), "shown"), 0);
    }
    EXPECT_EQ(logCount(lines, "Failed to load the ad. (reason: No fill)"), 2)
        << "on start, and the retry on the return";
    int interstitialFailures = 0;
    for (const json& line : linesOfType(lines, "log")) {
        const std::string text = line["text"];
        interstitialFailures +=
            text.starts_with("HandleInterstitialFailedToLoad event received with message: ") ? 1
                                                                                             : 0;
    }
    EXPECT_EQ(interstitialFailures, 1) << "no retry after a failed load";
    EXPECT_EQ(lines.back()["game_over"], true);
    EXPECT_EQ(lines.back()["results"]["shown"], true);
    EXPECT_EQ(lines.back()["scene"], "Game");
}

TEST_F(AdsInPlayEndToEnd, LoadsLostToTheNetworkGoingOffFailAndOnlyTheAppOpenAdTriesAgain) {
    // Both first loads are in flight (2 s) while the network is off; a home-key return retries
    // the app-open ad, and the next return shows it. The interstitial never asks again.
    const json network{{"interstitial", adFormat(1.0, 2.0, 2.0)},
                       {"app_open", adFormat(1.0, 2.0, 2.0)}};
    const std::vector<json> lines =
        run("1 network off\n3 network on\n5 home\n6 return\n10 home\n11 return\n", 16.0, network);
    EXPECT_EQ(adEvents(lines, "interstitial"), (std::vector<std::string>{"load", "failed"}));
    EXPECT_EQ(adEvents(lines, "app_open"),
              (std::vector<std::string>{"load", "failed", "load", "loaded", "shown", "opened",
                                        "impression", "paid", "closed", "load"}));
    EXPECT_NEAR(timeOf(lines, "app_open", "load", 1), 6.0, 0.05);
    EXPECT_NEAR(timeOf(lines, "app_open", "shown"), 12.0, 0.05);
    EXPECT_EQ(logCount(lines, "Failed to load the ad. (reason: Network error: no connection)"), 1);
}

TEST_F(AdsInPlayEndToEnd, TapsAndTheBackKeyOnAFullScreenAdNeverReachTheGameUnderIt) {
    // The app-open ad comes up over a game in play (countdown over, first ring swinging) at 8 s
    // and runs 4 s; the player presses on it, and nobody taps once it has gone.
    const json network{{"interstitial", adFormat(1.0, 0.5, 2.0)},
                       {"app_open", adFormat(1.0, 0.5, 4.0)}};
    struct Case {
        const char* name;
        const char* presses;
    };
    for (const Case& c :
         {Case{"taps", "9 tap\n9.5 tap 0.2 0.8\n10 key 3\n"}, Case{"back key", "10 back\n"}}) {
        SCOPED_TRACE(c.name);
        const std::vector<json> lines =
            run(std::string("1 click PlayClick\n6 home\n7 return\n") + c.presses, 16.0, network);
        ASSERT_NEAR(timeOf(lines, "app_open", "shown"), 8.0, 0.05);
        ASSERT_GT(timeOf(lines, "app_open", "closed"), 11.9);
        EXPECT_EQ(lines.back()["scene"], "Game") << "the back key went to the ad";
        EXPECT_EQ(lines.back()["game_over"], false) << "no ring was dropped under the ad";
        EXPECT_EQ(lines.back()["score"], 0);
        for (const json& sound : linesOfType(lines, "sound")) {
            EXPECT_NE(sound["clip"], "success");
            EXPECT_NE(sound["clip"], "hit");
            EXPECT_NE(sound["clip"], "fail");
        }
    }
}

}  // namespace
}  // namespace quenzo

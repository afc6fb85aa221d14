// The continue through a rewarded video, through the quenzo binary, headless on the simulated ad
// network: one whole run (menu, play, game over with an interstitial, the continue, a second game
// over, home and return with an app-open ad, back to the menu) and the continue offer when no
// video comes. Each run accepts the privacy terms with launch ads switched off.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::linesOfType;
using test::logCount;

json adFormat(double fill, double length) {
    return {{"fill", fill}, {"latency_s", 0.5}, {"length_s", length}, {"paid_micros", 1000}};
}

class RewardedContinueEndToEnd : public ::testing::Test {
protected:
    std::vector<json> run(const std::string& script, double seconds, const json& network,
                          const std::vector<std::string>& more = {}) {
        const json settings{{"ad_show_type", "Release"},
                            {"ad_units",
                             {{"interstitial", "unit-interstitial"},
                              {"app_open", "unit-app-open"},
                              {"rewarded", "unit-rewarded"}}},
                            {"ad_network", network},
                            // Offline, the connection check asks a port nobody listens on.
                            {"allow_loopback_http", true},
                            {"connectivity_probe_url", "http://127.0.0.1:9/generate_204"}};
        std::vector<std::string> arguments{"--seed", "12"};
        arguments.insert(arguments.end(), more.begin(), more.end());
        return test::runHeadless(home, {.settings = settings,
                                        .script = "0 pref LaunchAdStatusInRemoteConfig int 0\n"
                                                  "0.5 click playButton\n"
                                                  "1 click PlayClick\n" +
                                                  script,
                                        .seconds = seconds,
                                        .moreArguments = arguments});
    }
    // The ads' events that show something, in order, as "format event".
    static std::vector<std::string> shows(const std::vector<json>& lines) {
        std::vector<std::string> events;
        for (const json& line : linesOfType(lines, "ad")) {
            const std::string event = line["event"];
            if (event == "shown" || event == "reward" || event == "closed" ||
                event == "failed_to_show") {
                events.push_back(line["format"].get<std::string>() + " " + event);
            }
        }
        return events;
    }

    test::ScratchFolder home;
};

TEST_F(RewardedContinueEndToEnd, AWholeRunWithEveryAdOfPlayInItsPlace) {
    // The bot loses at 10.3 s with 6 points; the interstitial runs 2 s. The continue comes at
    // 16.5 s, after the 3-second video; the bot then scores 3 more and loses again at 19.9 s.
    const json network{{"interstitial", adFormat(1.0, 2.0)},
                       {"app_open", adFormat(1.0, 2.0)},
                       {"rewarded", adFormat(1.0, 3.0)}};
    const std::string script =
        "13 click ShowContinuePanel\n"
        "13.5 click WatchNow\n"
        "23 home\n"
        "24 return\n"
        "29 click CloseGameOver1\n";
    const std::vector<json> lines =
        run(script, 31.0, network, {"--autoplay", "--bot-error", "0.1"});

    const std::vector<std::string> expected{
        "interstitial shown",  "interstitial closed", "rewarded shown",
        "rewarded reward",     "rewarded closed",     "interstitial shown",
        "interstitial closed", "app_open shown",      "app_open closed"};
    EXPECT_EQ(shows(lines), expected);
    EXPECT_EQ(logCount(lines, "Called Gameover....!!!"), 2);
    EXPECT_EQ(logCount(lines, "1. continue started"), 1) << "one video, one continue";

    const json& state = lines.back();
    EXPECT_EQ(state["type"], "state");
    EXPECT_EQ(state["scene"], "FirstScene");
    EXPECT_EQ(state["best"], 9) << "the 6 points of the first game were kept";
    EXPECT_EQ(state["prefs"]["BestScoreBuilding"], 9);
    EXPECT_EQ(state["prefs"]["videoAdd"], 0);
    EXPECT_EQ(state["prefs"]["QuenzoCameFromPlayScene"], 1);

    // The same seed gives the same run.
    EXPECT_EQ(shows(run(script, 31.0, network, {"--autoplay", "--bot-error", "0.1"})), expected);
}

TEST_F(RewardedContinueEndToEnd, WithoutVideosTheOfferLogsAndTheGameStaysOverWithItsResults) {
    struct Case {
        const char* name;
        const char* script;
        const char* line;
    };
    const json network{{"interstitial", adFormat(0.0, 2.0)},
                       {"app_open", adFormat(0.0, 2.0)},
                       {"rewarded", adFormat(0.0, 3.0)}};
    for (const Case& c : {Case{"no fill", "13 click ShowContinuePanel\n13.5 click WatchNow\n",
                               "entered rewardedAd is null & internet is present so loading video"},
                          Case{"offline",
                               "12 network off\n13 click ShowContinuePanel\n"
                               "13.5 click WatchNow\n14 click WatchNow\n",
                               "Internet Not Available"}}) {
        SCOPED_TRACE(c.name);
        const std::vector<json> lines =
            run(c.script, 16.0, network, {"--autoplay", "--bot-error", "0.1"});
        EXPECT_TRUE(shows(lines).empty());
        EXPECT_GE(logCount(lines, "Reward video is null"), 1);
        EXPECT_GE(logCount(lines, c.line), 1);
        EXPECT_EQ(logCount(lines, "1. continue started"), 0);
        const json& state = lines.back();
        EXPECT_EQ(state["scene"], "Game");
        EXPECT_EQ(state["game_over"], true);
        EXPECT_EQ(state["score"], 6);
        EXPECT_EQ(state["results"]["shown"], true);
    }
}

TEST_F(RewardedContinueEndToEnd, AVideoClosedBeforeItsRewardClosesThePopupAndTheGameStaysOver) {
    const json network{{"interstitial", adFormat(1.0, 2.0)},
                       {"app_open", adFormat(1.0, 2.0)},
                       {"rewarded", adFormat(1.0, 3.0)}};
    const std::vector<json> lines =
        run("13 click ShowContinuePanel\n13.5 click WatchNow\n14.5 click AdClose\n", 18.0, network,
            {"--autoplay", "--bot-error", "0.1"});
    const std::vector<std::string> expected{"interstitial shown", "interstitial closed",
                                            "rewarded shown", "rewarded closed"};
    EXPECT_EQ(shows(lines), expected);
    EXPECT_EQ(logCount(lines, "1. continue started"), 0);
    EXPECT_EQ(logCount(lines, "Gameover called from Reward video ad closed...!!!"), 1);
    const json& state = lines.back();
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["score"], 6);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["promotion"]["shown"], false);
}

TEST_F(RewardedContinueEndToEnd, AHomeKeyExitDuringTheVideoShowsNoAdOverItAndContinuesOnce) {
    // The return is answered once the video has closed: the resume ad comes after it.
    const json network{{"interstitial", adFormat(1.0, 2.0)},
                       {"app_open", adFormat(1.0, 2.0)},
                       {"rewarded", adFormat(1.0, 3.0)}};
    const std::vector<json> lines =
        run("13 click ShowContinuePanel\n13.5 click WatchNow\n14 home\n15 return\n", 24.0, network,
            {"--autoplay", "--bot-error", "0.1"});
    const std::vector<std::string> expected{
        "interstitial shown", "interstitial closed", "rewarded shown",
        "rewarded reward",    "rewarded closed",     "app_open shown",
        "app_open closed",    "interstitial shown",  "interstitial closed"};
    EXPECT_EQ(shows(lines), expected);
    EXPECT_EQ(logCount(lines, "1. continue started"), 1);
    const json& state = lines.back();
    EXPECT_EQ(state["scene"], "Game");
    EXPECT_EQ(state["score"], 9);
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["prefs"]["videoAdd"], 0);
}

TEST_F(RewardedContinueEndToEnd, ALoadCutByTheNetworkGoingOffFailsAndTheNextTapLoadsAgain) {
    // The video asked for after the first continue (16.5 s) meets the network off; after the
    // second game over one tap loads a video and the next shows it.
    const json network{{"interstitial", adFormat(1.0, 2.0)},
                       {"app_open", adFormat(1.0, 2.0)},
                       {"rewarded", adFormat(1.0, 3.0)}};
    const std::vector<json> lines =
        run("13 click ShowContinuePanel\n13.5 click WatchNow\n16.6 network off\n"
            "17.5 network on\n22 click ShowContinuePanel\n22.5 click WatchNow\n"
            "23.5 click WatchNow\n",
            30.0, network, {"--autoplay", "--bot-error", "0.1"});
    int failures = 0;
    for (const json& line : linesOfType(lines, "ad")) {
        failures += line["format"] == "rewarded" && line["event"] == "failed" ? 1 : 0;
    }
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(logCount(lines, "entered rewardedAd is null & internet is present so loading video"),
              1);
    EXPECT_EQ(logCount(lines, "1. continue started"), 2);
    const json& state = lines.back();
    EXPECT_EQ(state["game_over"], false);
    EXPECT_EQ(state["score"], 11) << "both continues kept the score";
}

}  // namespace
}  // namespace quenzo

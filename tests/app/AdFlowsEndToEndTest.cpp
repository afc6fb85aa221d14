// Where the ad flows meet, through the quenzo binary, headless on the simulated ad network with
// quick ads (fill 1, 0.5 s latency, 5 s length): one full-screen ad at a time, the game paused
// under it, a return during an ad handled once it has closed, the launch flow that always ends,
// nothing asked of the ad network before consent, covers and the consent card that take the back
// key, a run that starts in the play scene, the desktop's feedback mail and script clicks that
// press only what a tap could reach. Runs that need the remote values read them from a studio
// server on loopback.
#include "tests/app/QuenzoProcess.h"
#include "tests/support/QuickAdSettings.h"
#include "tests/support/StudioServer.h"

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

constexpr const char* kRemoteValues =
    R"({"launchad":"1","LaunchAdTimeoutInSeconds":"15","app_resume_appopenad":"1"})";
// Accepted privacy terms, as on a device where the player accepted in an earlier run.
constexpr const char* kConsented = "0 pref PrivacyPolicy int 1\n";
constexpr const char* kNoLaunchAd = "0 pref LaunchAdStatusInRemoteConfig int 0\n";

// The times of the ad lines of a format and event, in order.
std::vector<double> timesOf(const std::vector<json>& lines, const std::string& format,
                            const std::string& event) {
    std::vector<double> times;
    for (const json& line : linesOfType(lines, "ad")) {
        if (line["format"] == format && line["event"] == event) {
            times.push_back(line["t"].get<double>());
        }
    }
    return times;
}

std::vector<double> logTimes(const std::vector<json>& lines, const std::string& text) {
    std::vector<double> times;
    for (const json& line : linesOfType(lines, "log")) {
        if (line["text"] == text) {
            times.push_back(line["t"].get<double>());
        }
    }
    return times;
}

// The most full-screen ads ever open at once (between their `opened` and `closed`).
int mostAdsUpAtOnce(const std::vector<json>& lines) {
    int up = 0;
    int most = 0;
    for (const json& line : linesOfType(lines, "ad")) {
        up += line["event"] == "opened" ? 1 : line["event"] == "closed" ? -1 : 0;
        most = std::max(most, up);
    }
    return most;
}

// When "PrivacyPolicy" was first written as 1; -1 when never.
double consentTime(const std::vector<json>& lines) {
    for (const json& line : linesOfType(lines, "pref")) {
        if (line["key"] == "PrivacyPolicy" && line["value"] == 1) {
            return line["t"].get<double>();
        }
    }
    return -1.0;
}

std::vector<double> prefWrites(const std::vector<json>& lines, const std::string& key) {
    std::vector<double> times;
    for (const json& line : linesOfType(lines, "pref")) {
        if (line["key"] == key) {
            times.push_back(line["t"].get<double>());
        }
    }
    return times;
}

class AdFlowsEndToEnd : public ::testing::Test {
protected:
    // A headless run of `seconds` on a fresh data folder; `more` settings go over the quick-ad
    // ones.
    std::vector<json> run(const std::string& script, double seconds,
                          const json& more = json::object(),
                          std::vector<std::string> arguments = {}) {
        json settings = test::quickAdSettings();
        settings.update(more);
        arguments.insert(arguments.begin(), {"--seed", "2", "--bot-error", "0.6"});
        std::filesystem::remove_all(home / "data");
        return test::runHeadless(home, {.settings = settings,
                                        .script = script,
                                        .seconds = seconds,
                                        .moreArguments = arguments});
    }
    // The settings of a run whose remote values come from the studio server, with the gate on.
    json withGate() {
        return {{"launch_gate", true}, {"remote_config_url", studio.url("/remote-config.json")}};
    }

    test::ScratchFolder home;
    test::StudioServer studio{
        test::StudioServerSetup{.files = {{"remote-config.json", kRemoteValues}},
                                .transport = test::StudioTransport::PlainHttp}};
};

TEST_F(AdFlowsEndToEnd, ALaunchAdThatCannotShowOverTheGatesStillEndsTheFlowAndEveryAdFollows) {
    // The gate's and the launch controller's interstitials arrive together after the accept.
    const std::vector<json> lines =
        run("2 home\n3 return\n9 home\n9.6 return\n9.8 click playButton\n20 click PlayClick\n"
            "20.1 autoplay on\n45 home\n46 return\n",
            55.0, withGate());
    ASSERT_EQ(timesOf(lines, "interstitial", "load").size() >= 2, true);
    EXPECT_EQ(mostAdsUpAtOnce(lines), 1);
    const std::vector<double> ended = logTimes(lines, "Hiding Loading Canvas");
    ASSERT_FALSE(ended.empty()) << "the launch flow ended";
    EXPECT_LT(ended.front(), 9.8 + 15.0 + 5.0 + 0.5);
    const std::vector<double> gameOvers = logTimes(lines, "Called Gameover....!!!");
    ASSERT_FALSE(gameOvers.empty());
    const std::vector<double> shown = timesOf(lines, "interstitial", "shown");
    EXPECT_NEAR(shown.back(), gameOvers.front(), 0.05) << "the game over's interstitial";
    const std::vector<double> resumeAds = timesOf(lines, "app_open", "shown");
    ASSERT_EQ(resumeAds.size(), 1u) << "the return from the home key shows the resume ad";
    EXPECT_NEAR(resumeAds.front(), 47.0, 0.05);
}

struct OverAnAd {
    std::string name;
    std::string script;  // a home and return while its ad is up
    std::string format;
    double returnAt;

    friend void PrintTo(const OverAnAd& c, std::ostream* out) { *out << c.name; }
};

class ReturnDuringAnAd : public AdFlowsEndToEnd, public testing::WithParamInterface<OverAnAd> {};

TEST_P(ReturnDuringAnAd, RaisesNothingOverItAndIsHandledOnceItHasClosed) {
    // The bot loses at 9.25 s; its interstitial is up until 14.27 s.
    const std::vector<json> lines = run(
        std::string(kConsented) + "6 click PlayClick\n" + "6.1 autoplay on\n" + GetParam().script,
        30.0);
    EXPECT_EQ(mostAdsUpAtOnce(lines), 1);
    EXPECT_EQ(timesOf(lines, "app_open", "failed_to_show").size(), 0u);
    double closedAt = -1.0;
    for (const double t : timesOf(lines, GetParam().format, "closed")) {
        if (t > GetParam().returnAt && closedAt < 0.0) {
            closedAt = t;
        }
    }
    const std::vector<double> covers = logTimes(lines, "ShowAppOpenAdWithLoading");
    ASSERT_EQ(covers.size(), 1u);
    EXPECT_NEAR(covers.front(), closedAt, 0.02)
        << "the home-key return is handled when the ad under it closes";
    const std::vector<double> resumeAds = timesOf(lines, "app_open", "shown");
    ASSERT_EQ(resumeAds.size(), 1u);
    EXPECT_NEAR(resumeAds.front(), closedAt + 1.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(
    Ads, ReturnDuringAnAd,
    testing::Values(OverAnAd{"Interstitial", "11 home\n12 return\n", "interstitial", 12.0},
                    OverAnAd{"RewardedVideo",
                             "15 click ShowContinuePanel\n15.5 click WatchNow\n17 home\n"
                             "18 return\n19 autoplay off\n",
                             "rewarded", 18.0}),
    [](const testing::TestParamInfo<OverAnAd>& test) { return test.param.name; });

TEST_F(AdFlowsEndToEnd, TwoLaunchRequestsForAnAppOpenAdShowOneAndEndTheFlowOnce) {
    const std::vector<json> lines =
        run(std::string(kConsented) + "0 pref LaunchAdStatusInRemoteConfig int 2\n", 12.0);
    EXPECT_EQ(timesOf(lines, "app_open", "load").size() >= 2, true) << "both flows asked";
    EXPECT_EQ(timesOf(lines, "app_open", "shown").size(), 1u);
    EXPECT_EQ(timesOf(lines, "app_open", "failed_to_show").size(), 0u);
    const std::vector<double> ended = logTimes(lines, "Hiding Loading Canvas");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_NEAR(ended.front(), timesOf(lines, "app_open", "closed").front(), 0.02);
}

TEST_F(AdFlowsEndToEnd, TheStartupGateAsksForNothingBeforeConsentAndGoesAheadOnTheAccept) {
    const std::vector<json> lines =
        run("2 home\n3 return\n10 click playButton\n", 12.0, withGate());
    const double consent = consentTime(lines);
    ASSERT_NEAR(consent, 10.0, 0.02);
    ASSERT_FALSE(linesOfType(lines, "ad").empty());
    EXPECT_GE(linesOfType(lines, "ad").front()["t"].get<double>(), consent);
    int gateLoads = 0;
    for (const json& line : linesOfType(lines, "ad")) {
        gateLoads += line["unit"] == "unit-gate" && line["event"] == "load" ? 1 : 0;
    }
    EXPECT_EQ(gateLoads, 1) << "the gate's trigger came before the accept and waited for it";
}

TEST_F(AdFlowsEndToEnd, AHomeKeyExitNoResumeControllerCouldSeeIsSpent) {
    struct Case {
        const char* name;
        std::string script;
    };
    for (const Case& c :
         {Case{"during the launch ad", std::string(kConsented) + "2 home\n3 return\n"},
          Case{"on the consent card", "1 home\n2 return\n4 click playButton\n"}}) {
        SCOPED_TRACE(c.name);
        const std::vector<json> lines =
            run(c.script + "10 click PlayClick\n10.1 autoplay on\n", 24.0);
        ASSERT_FALSE(logTimes(lines, "Called Gameover....!!!").empty());
        ASSERT_GE(timesOf(lines, "interstitial", "closed").size(), 2u)
            << "the launch ad and the game over's";
        EXPECT_TRUE(timesOf(lines, "app_open", "shown").empty());
    }
}

TEST_F(AdFlowsEndToEnd, ATimeOutOfZeroOrLessStartsOneCountdownThatEndsTheFlowAtOnce) {
    const std::vector<json> lines =
        run(std::string(kConsented) + "0 pref LaunchAdTimeoutInRemoteConfig int -5\n", 8.0);
    int endedInTheFirstFrames = 0;
    for (const double t : logTimes(lines, "Hiding Loading Canvas")) {
        endedInTheFirstFrames += t < 0.1 ? 1 : 0;
    }
    EXPECT_EQ(endedInTheFirstFrames, 1);
    EXPECT_EQ(logCount(lines, "LaunchAds: ActivateTimer"), 2) << "both flows got this far";
    EXPECT_TRUE(timesOf(lines, "interstitial", "shown").empty()) << "the launch is over";
}

TEST_F(AdFlowsEndToEnd, TheBackKeyClosesWhatIsOnTopAndNeverPassesUnderACover) {
    // A second back press after the first: it opens the more-games panel when the first was
    // taken by the cover, and closes it ("RingisLoadingAdShown" written) when the first opened it.
    struct Case {
        const char* name;
        std::string script;
        std::vector<double> panelClosedAt;
    };
    for (const Case& c :
         {Case{"the resume ad's cover",
               std::string(kConsented) + kNoLaunchAd + "2 home\n3 return\n3.5 back\n10 back\n",
               {}},
          Case{"the consent card",
               std::string(kNoLaunchAd) + "1 back\n2 click playButton\n6 back\n",
               {}},
          // Settings first, then the more-games panel opens and closes.
          Case{"the settings panel",
               std::string(kConsented) + kNoLaunchAd +
                   "1 click OpenSetting\n2 back\n3 back\n4 back\n",
               {4.0}}}) {
        SCOPED_TRACE(c.name);
        const std::vector<json> lines = run(c.script, 12.0);
        const std::vector<double> closed = prefWrites(lines, "RingisLoadingAdShown");
        EXPECT_EQ(closed.size(), c.panelClosedAt.size());
        for (std::size_t i = 0; i < std::min(closed.size(), c.panelClosedAt.size()); ++i) {
            EXPECT_NEAR(closed[i], c.panelClosedAt[i], 0.02);
        }
    }
}

TEST_F(AdFlowsEndToEnd, ARunStartedInThePlaySceneHasTheRewardedContinueAndThePromotion) {
    const std::string play =
        std::string(kConsented) + kNoLaunchAd + "0.1 autoplay on\n9 click ShowContinuePanel\n";
    const std::vector<json> offer = run(play, 9.2, json::object(), {"--scene", "Game"});
    EXPECT_EQ(offer.back()["promotion"]["shown"], true);

    const std::vector<json> lines = run(play + "9.5 click WatchNow\n14.3 autoplay off\n", 16.0,
                                        json::object(), {"--scene", "Game"});
    EXPECT_EQ(timesOf(lines, "rewarded", "reward").size(), 1u);
    EXPECT_EQ(lines.back()["game_over"], false) << "the game goes on";
    EXPECT_EQ(lines.back()["loss"]["cause"], "") << "and the loss is forgotten";
}

TEST_F(AdFlowsEndToEnd, TheDesktopsFeedbackMailNamesAMakerAModelAndTheWholeSystem) {
    const std::vector<json> lines =
        run(std::string(kConsented) + kNoLaunchAd + "1 click OpenSetting\n2 click EmailUs\n", 3.0);
    const std::vector<json> urls = linesOfType(lines, "url");
    ASSERT_EQ(urls.size(), 1u);
    const std::string mail = urls.front()["address"];
    EXPECT_EQ(mail.find("Brand%3a%20%0a"), std::string::npos) << mail;
    EXPECT_EQ(mail.find("Model%3a%20%0a"), std::string::npos) << mail;
    const std::size_t system = mail.find("Android%20Version%3a%20");
    const std::size_t version = mail.find("%0a%0aGame%20Version");
    ASSERT_NE(system, std::string::npos);
    ASSERT_NE(version, std::string::npos);
    const std::string systemText = mail.substr(system, version - system);
    // A distribution's name comes whole, in its brackets.
    EXPECT_EQ(systemText.find('(') == std::string::npos, systemText.find(')') == std::string::npos)
        << systemText;
}

TEST_F(AdFlowsEndToEnd, AScriptClickOnACoveredButtonPressesNothingAndSaysWhatCoversIt) {
    const std::vector<json> lines = run("4 click PlayClick\n4.5 tap 0.5 0.56\n", 6.0);
    EXPECT_EQ(logCount(lines, "[script] line 1: button 'PlayClick' is covered by 'ConsentCard'"),
              1);
    EXPECT_EQ(lines.back()["scene"], "FirstScene");
    EXPECT_TRUE(linesOfType(lines, "ad").empty()) << "nothing asked for before consent";
}

}  // namespace
}  // namespace quenzo

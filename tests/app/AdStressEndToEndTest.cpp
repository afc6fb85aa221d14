// Random minutes of play against the ads, through the quenzo binary: each seed makes a 60-second
// script of home-key exits and returns, back presses, taps, clicks on the game's buttons, the
// network going off and on and the bot playing, run headless with quick ads, the startup gate on
// or off, launch modes 0 to 3 and a fresh or a consented data folder, the remote values served
// from loopback. From the trace's `ad` lines (and the logs of the steps they follow) every run
// must show: never two ads open at once; nothing asked of the ad network before consent; the
// launch flow ended within its time-out and an ad's length of the consent; after it, every game
// over with an interstitial loaded and no other ad up shows it.
//
// ctest runs a reduced set of seeds; QUENZO_AD_STRESS_SEEDS=N runs seeds 0..N-1 instead and
// QUENZO_AD_STRESS_JOBS=J that many at once (`./dev ad-stress` runs all 40 on 4).
#include "tests/app/QuenzoProcess.h"
#include "tests/support/QuickAdSettings.h"
#include "tests/support/StudioServer.h"

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;

constexpr double kRunSeconds = 60.0;
constexpr double kAdLength = test::kQuickAdLength;
constexpr double kAdLatency = test::kQuickAdLatency;
constexpr double kLaunchTimeOut = 15.0;
constexpr int kReducedSeeds = 8;

// Every button of the two scenes but the two that end the run.
constexpr std::array kButtons{"playButton",
                              "OpenTermsAndPolicy0",
                              "OpenTermsAndPolicy1",
                              "PlayClick",
                              "OpenSetting",
                              "InfoPanelAcive",
                              "MuteVolume",
                              "Volume",
                              "EmailUs",
                              "GiveStar",
                              "OpenTermsAndPolicy1Set",
                              "OpenTermsAndPolicy0Set",
                              "CloseSetting",
                              "MoreOk",
                              "Facebook",
                              "Twitter",
                              "InfoPanelInActive",
                              "EmailUsRate",
                              "GiveStarRate",
                              "CloseRateUsPanel",
                              "ShowRateUs",
                              "CloseGameOver1",
                              "CloseGameOver2",
                              "ShowContinuePanel",
                              "WatchNow",
                              "ClickOnWatchVideo",
                              "WatchVideoInActive",
                              "NoThanks",
                              "VideoPromoButton",
                              "AdClose"};

struct StressCase {
    int seed = 0;
    bool gate = false;
    int launchMode = 0;
    bool consented = false;
};

// Seeds 0..7 already cover the gate on and off with every launch mode, fresh and consented.
StressCase caseOf(int seed) {
    return {.seed = seed,
            .gate = seed % 2 == 1,
            .launchMode = (seed / 2) % 4,
            .consented = (seed / 4 + seed) % 2 == 0};
}

std::string scriptOf(const StressCase& c) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(c.seed) * 7919u + 17u);
    auto uniform = [&random](double from, double to) {
        return std::uniform_real_distribution<double>(from, to)(random);
    };
    std::string script = fmt::format("0 pref LaunchAdStatusInRemoteConfig int {}\n", c.launchMode);
    if (c.consented) {
        script += "0 pref PrivacyPolicy int 1\n";
    }
    // A fresh player accepts within the first seconds; later presses are as random as the rest.
    const double accept = uniform(1.0, 10.0);
    bool accepted = c.consented;
    bool away = false;
    bool offline = false;
    for (double t = uniform(0.2, 1.0); t < kRunSeconds - 1.0; t += uniform(0.2, 2.0)) {
        std::string command;
        if (!accepted && t >= accept) {
            command = "click playButton";
            accepted = true;
        } else if (away) {
            command = "return";
            away = false;
        } else {
            switch (std::uniform_int_distribution<int>(0, 11)(random)) {
                case 0:
                    command = "home";
                    away = true;
                    break;
                case 1:
                    command = "back";
                    break;
                case 2:
                    command =
                        fmt::format("tap {:.2f} {:.2f}", uniform(0.05, 0.95), uniform(0.05, 0.95));
                    break;
                case 3:
                    command = offline ? "network on" : "network off";
                    offline = !offline;
                    break;
                case 4:
                    command = "autoplay on";
                    break;
                // Into a game and another, so that the bot meets game overs.
                case 5:
                    command = "click PlayClick";
                    break;
                case 6:
                    command = "click CloseGameOver2";
                    break;
                default:
                    command =
                        fmt::format("click {}", kButtons[std::uniform_int_distribution<std::size_t>(
                                                    0, kButtons.size() - 1)(random)]);
                    break;
            }
        }
        script += fmt::format("{:.2f} {}\n", t, command);
    }
    return script;
}

// How often the rules that need a moment to apply found one.
struct Tally {
    int flowsTimed = 0;
    int gameOversWithAnAd = 0;
};

// What the trace shows against the four rules; empty when it keeps them all.
std::vector<std::string> brokenRules(const StressCase& c, const std::vector<json>& lines,
                                     Tally& tally) {
    std::vector<std::string> broken;
    double consent = -1.0;
    double flowEnd = -1.0;
    int open = 0;  // between `opened` and `closed`
    int up = 0;    // between `shown` and `closed` or `failed_to_show`
    bool gameOverAdReady = false;
    bool background = false;
    const json* pendingGameOver = nullptr;
    for (const json& line : lines) {
        const std::string type = line["type"];
        const double t = line["t"].get<double>();
        if (pendingGameOver != nullptr && line["frame"] != (*pendingGameOver)["frame"]) {
            broken.push_back(fmt::format("a game over at {:.2f} showed no loaded interstitial",
                                         (*pendingGameOver)["t"].get<double>()));
            pendingGameOver = nullptr;
        }
        if (type == "pref" && line["key"] == "PrivacyPolicy" && line["value"] == 1 &&
            consent < 0.0) {
            consent = t;
        } else if (type == "ad") {
            if (consent < 0.0) {
                broken.push_back(fmt::format("an ad line before consent at {:.2f}", t));
            }
            const std::string event = line["event"];
            if (event == "opened" && ++open > 1) {
                broken.push_back(fmt::format("two ads open at once at {:.2f}", t));
            }
            open -= event == "closed" ? 1 : 0;
            if (event == "failed_to_show" && line["message"] == "Another ad is already showing.") {
                broken.push_back(fmt::format("a second ad asked up over another at {:.2f}", t));
            }
            up += event == "shown" ? 1 : 0;
            if ((event == "closed" || event == "failed_to_show") && up > 0) {
                --up;
            }
            if (pendingGameOver != nullptr && event == "shown" &&
                line["unit"] == "unit-interstitial") {
                pendingGameOver = nullptr;
            }
        } else if (type == "log") {
            const std::string text = line["text"];
            if (text == "Hiding Loading Canvas" && flowEnd < 0.0) {
                flowEnd = t;
            } else if (text == "HandleInterstitialLoaded event received.") {
                gameOverAdReady = true;
            } else if (text == "Handle Interstitial Opened event received" ||
                       text == "Handle Interstitial failed to show event received" ||
                       text == "Handle Interstitial Closed event received") {
                gameOverAdReady = false;
            } else if (text == "App State is Background" || text == "App State is Foreground") {
                background = text == "App State is Background";
            } else if (text == "Called Gameover....!!!" && flowEnd >= 0.0 && gameOverAdReady &&
                       up == 0 && !background) {
                pendingGameOver = &line;
                ++tally.gameOversWithAnAd;
            }
        }
    }
    const double deadline = consent + kLaunchTimeOut + kAdLatency + kAdLength + 0.5;
    const double end = lines.empty() ? 0.0 : lines.back()["t"].get<double>();
    if (consent >= 0.0 && deadline < end) {
        ++tally.flowsTimed;
        if (flowEnd < 0.0 || flowEnd > deadline) {
            broken.push_back(fmt::format("the launch flow, started at {:.2f}, ended at {:.2f}",
                                         consent, flowEnd));
        }
    }
    if (!c.consented && consent < 0.0 && end > kRunSeconds - 1.0) {
        broken.push_back("the accept never went through");
    }
    return broken;
}

int fromEnvironment(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text != nullptr && std::atoi(text) > 0 ? std::atoi(text) : fallback;
}

TEST(AdStressEndToEnd, RandomMinutesKeepOneAdAtATimeAfterConsentAndEveryFlowEnds) {
    const int seeds = fromEnvironment("QUENZO_AD_STRESS_SEEDS", kReducedSeeds);
    const int jobs = fromEnvironment("QUENZO_AD_STRESS_JOBS", 1);
    test::StudioServer studio(test::StudioServerSetup{
        .files =
            {{"remote-config.json",
              R"({"launchad":"1","LaunchAdTimeoutInSeconds":"15","app_resume_appopenad":"1"})"}},
        .transport = test::StudioTransport::PlainHttp});

    std::mutex reportLock;
    std::vector<std::string> reports;
    int adsShown = 0;
    int gameOvers = 0;
    Tally tally;
    std::atomic<int> next{0};
    auto worker = [&] {
        for (int seed = next++; seed < seeds; seed = next++) {
            const StressCase c = caseOf(seed);
            test::ScratchFolder home;
            json settings = test::quickAdSettings();
            settings.update({{"launch_gate", c.gate},
                             {"remote_config_url", studio.url("/remote-config.json")}});
            const std::string script = scriptOf(c);
            const std::vector<json> lines = test::runHeadless(
                home, {.settings = settings,
                       .script = script,
                       .seconds = kRunSeconds,
                       .moreArguments = {"--seed", std::to_string(seed), "--bot-error", "0.6"}});
            const std::lock_guard<std::mutex> hold(reportLock);
            std::vector<std::string> broken = brokenRules(c, lines, tally);
            adsShown +=
                static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const json& l) {
                    return l["type"] == "ad" && l["event"] == "opened";
                }));
            gameOvers += test::logCount(lines, "Called Gameover....!!!");
            // A tap may land on the more-games panel's Leave, which ends the process at once.
            const bool leftByThePlayer = !lines.empty() && lines.back()["type"] == "pref" &&
                                         lines.back()["key"] == "RingisLoadingAdShown";
            if (lines.empty() || (lines.back()["type"] != "state" && !leftByThePlayer)) {
                broken.push_back("the run did not end with its state");
            }
            for (const std::string& rule : broken) {
                reports.push_back(fmt::format("seed {} (gate {}, mode {}, {}): {}", seed, c.gate,
                                              c.launchMode, c.consented ? "consented" : "fresh",
                                              rule));
            }
            if (!broken.empty()) {
                reports.push_back(fmt::format("seed {}'s script:\n{}", seed, script));
            }
        }
    };
    std::vector<std::thread> threads;
    for (int i = 0; i < jobs; ++i) {
        threads.emplace_back(worker);
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (const std::string& report : reports) {
        ADD_FAILURE() << report;
    }
    std::printf(
        "%d seeds: %d ads opened, %d launch flows timed, %d game overs (%d with an interstitial "
        "due), %zu reports\n",
        seeds, adsShown, tally.flowsTimed, gameOvers, tally.gameOversWithAnAd, reports.size());
    EXPECT_GT(adsShown, seeds) << "the runs met the ads they are about";
}

}  // namespace
}  // namespace quenzo

// The continue offer's promotion pop-up through the quenzo binary: a lost game, the offer with
// the built-in promotion video, and a tap on the promotion that opens its store page.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::linesOfType;
using test::readTrace;
using test::runQuenzo;

// The ad network fills nothing, so no full-screen ad pauses the game or covers the offer.
constexpr const char* kNoAds =
    R"({"ad_network": {"interstitial": {"fill": 0}, "app_open": {"fill": 0}}})";

// From the menu, where the catalogue component starts: the consent, then play; a tap half a
// second after the countdown drops the ring off the stick (seed 3), so the game is over before
// 6.5 s. The continue offer opens a second later.
constexpr const char* kLoseThenOpenTheOffer =
    "1 click playButton\n"
    "2 click PlayClick\n"
    "5.5 tap\n"
    "7.5 click ShowContinuePanel\n";

class PromotionPopupEndToEnd : public testing::Test {
protected:
    std::vector<json> run(const std::string& script, const char* seconds) {
        const std::string scriptFile = (home / "script.txt").string();
        std::ofstream(scriptFile) << script;
        const std::string settings = (home / "settings.json").string();
        std::ofstream(settings) << kNoAds;
        const test::ProcessResult result =
            runQuenzo(home, {"--headless", "--seed", "3", "--seconds", seconds, "--settings",
                             settings, "--data-dir", (home / "data").string(), "--script",
                             scriptFile, "--trace", trace});
        EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
        return readTrace(trace);
    }

    static std::optional<int64_t> frameOf(const std::vector<json>& lines, const std::string& text) {
        for (const json& line : linesOfType(lines, "log")) {
            if (line["text"] == text) {
                return line["frame"].get<int64_t>();
            }
        }
        return std::nullopt;
    }

    static int logged(const std::vector<json>& lines, const std::string& text) {
        int found = 0;
        for (const json& line : linesOfType(lines, "log")) {
            found += line["text"] == text ? 1 : 0;
        }
        return found;
    }

    test::ScratchFolder home;
    std::string trace = (home / "trace.jsonl").string();
};

TEST_F(PromotionPopupEndToEnd, TheOfferShowsTheDefaultPromotionAndItsTapOpensTheStore) {
    const std::vector<json> lines =
        run(std::string(kLoseThenOpenTheOffer) + "9.5 click VideoPromoButton\n", "10");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(logged(lines, "Called Gameover....!!!"), 1);
    // The game over finds nothing on show; the offer hides the pop-up once before it opens.
    EXPECT_EQ(logged(lines, "HideCrossPromotionVideoPopupUI ++++++++"), 1);
    EXPECT_EQ(logged(lines, "Done Preparing Video"), 1);
    const std::optional<int64_t> opened = frameOf(lines, "HideCrossPromotionVideoPopupUI ++++++++");
    const std::optional<int64_t> prepared = frameOf(lines, "Done Preparing Video");
    ASSERT_TRUE(opened && prepared);
    EXPECT_GE(*prepared, *opened);
    RecordProperty("frames_until_prepared", static_cast<int>(*prepared - *opened));

    const std::vector<json> addresses = linesOfType(lines, "url");
    ASSERT_EQ(addresses.size(), 1u);
    EXPECT_EQ(addresses[0]["address"], "market://details?id=6082715539");

    const json& state = lines.back();
    ASSERT_EQ(state["type"], "state");
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["promotion"]["shown"], true);
    EXPECT_EQ(state["promotion"]["title"], "Spoonvale");
    // No catalogue was parsed in this run: the rotation is not touched.
    EXPECT_FALSE(state["prefs"].contains("NextGameIndex"));
}

// Declining goes back to the results; the promotion's button is gone with the pop-up.
TEST_F(PromotionPopupEndToEnd, NoThanksGoesBackToTheResults) {
    const std::vector<json> lines = run(std::string(kLoseThenOpenTheOffer) +
                                            "8.5 click NoThanks\n"
                                            "9 click VideoPromoButton\n",
                                        "10");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(linesOfType(lines, "url").empty());
    const json& state = lines.back();
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["promotion"]["shown"], false);
}

}  // namespace
}  // namespace quenzo

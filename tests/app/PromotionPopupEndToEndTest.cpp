// The continue offer's promotion pop-up through the quenzo binary: a lost game, the offer with
// the built-in promotion video, and a tap on the promotion that opens its store page.
#include "tests/app/QuenzoProcess.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace quenzo {
namespace {

using nlohmann::json;
using test::linesOfType;
using test::logCount;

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
    std::vector<json> run(const std::string& script, double seconds) {
        return test::runHeadless(home, {.settings = json::parse(kNoAds),
                                        .script = script,
                                        .seconds = seconds,
                                        .moreArguments = {"--seed", "3"}});
    }

    static std::optional<int64_t> frameOf(const std::vector<json>& lines, const std::string& text) {
        for (const json& line : linesOfType(lines, "log")) {
            if (line["text"] == text) {
                return line["frame"].get<int64_t>();
            }
        }
        return std::nullopt;
    }

    test::ScratchFolder home;
};

TEST_F(PromotionPopupEndToEnd, TheOfferShowsTheDefaultPromotionAndItsTapOpensTheStore) {
    const std::vector<json> lines =
        run(std::string(kLoseThenOpenTheOffer) + "9.5 click VideoPromoButton\n", 10.0);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(logCount(lines, "Called Gameover....!!!"), 1);
    // The game over finds nothing on show; the offer hides the pop-up once before it opens.
    EXPECT_EQ(logCount(lines, "HideCrossPromotionVideoPopupUI ++++++++"), 1);
    EXPECT_EQ(logCount(lines, "Done Preparing Video"), 1);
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
                                        10.0);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(linesOfType(lines, "url").empty());
    const json& state = lines.back();
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["promotion"]["shown"], false);
}

// ---- Without the video decoder -------------------------------------------------------------

struct MissingDecoderCase {
    const char* name;
    const char* moduleBytes;  // written as the decoder module beside the game; null: none there

    friend void PrintTo(const MissingDecoderCase& c, std::ostream* out) { *out << c.name; }
};

class WithoutTheVideoDecoder : public PromotionPopupEndToEnd,
                               public testing::WithParamInterface<MissingDecoderCase> {
protected:
    // A copy of the game in a folder of its own, with the shipped files but not the decoder
    // module that the build puts beside the original.
    std::string gameWithoutTheDecoder() {
        namespace fs = std::filesystem;
        const fs::path built(QUENZO_BINARY);
        const fs::path folder = home / "game";
        fs::create_directories(folder);
        fs::copy_file(built, folder / "quenzo");
        fs::permissions(folder / "quenzo", fs::status(built).permissions());
        fs::create_directory_symlink(built.parent_path() / "assets", folder / "assets");
        if (GetParam().moduleBytes != nullptr) {
            std::ofstream(folder / "libquenzo_video_ffmpeg.so", std::ios::binary)
                << GetParam().moduleBytes;
        }
        return (folder / "quenzo").string();
    }
};

// The promotion never prepares, as with a video that cannot open: its spinner stays, the game
// goes on, and the reason is logged once.
TEST_P(WithoutTheVideoDecoder, ThePromotionKeepsItsSpinnerAndTheGameGoesOn) {
    const std::vector<json> lines = test::runHeadless(
        home, {.settings = json::parse(kNoAds),
               .script = std::string(kLoseThenOpenTheOffer) + "9.5 click NoThanks\n",
               .seconds = 10.0,
               .moreArguments = {"--seed", "3"},
               .binary = gameWithoutTheDecoder()});
    ASSERT_FALSE(lines.empty());
    int unavailable = 0;
    int unprepared = 0;
    for (const json& line : linesOfType(lines, "log")) {
        const std::string text = line["text"];
        if (text.starts_with("[video] no video can play: cannot load the video decoder (")) {
            EXPECT_EQ(line["level"], "error");
            ++unavailable;
        }
        unprepared += text.ends_with(": the video decoder is unavailable") ? 1 : 0;
    }
    EXPECT_EQ(unavailable, 1);
    EXPECT_EQ(unprepared, 1);
    EXPECT_EQ(logCount(lines, "Done Preparing Video"), 0);
    const json& state = lines.back();
    ASSERT_EQ(state["type"], "state");
    EXPECT_EQ(state["game_over"], true);
    EXPECT_EQ(state["results"]["shown"], true);
    EXPECT_EQ(state["promotion"]["shown"], false);
}

INSTANTIATE_TEST_SUITE_P(Modules, WithoutTheVideoDecoder,
                         testing::Values(MissingDecoderCase{"Missing", nullptr},
                                         MissingDecoderCase{"NotALibrary", "not a library"}),
                         [](const testing::TestParamInfo<MissingDecoderCase>& tested) {
                             return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace quenzo

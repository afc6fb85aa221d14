// The continue offer's promotion pop-up in the play scene: which video each request shows and
// where the rotation stands after it, the default promotion, the store link, and a cached video
// that never prepares.
#include "crosspromo/CrossPromotionAds.h"
#include "crosspromo/StreamVideo.h"
#include "engine/core/JsonValue.h"
#include "engine/core/Log.h"
#include "engine/net/HttpClientCurl.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "frontend/LoadingCircle.h"
#include "tests/gameplay/GameSceneFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TraceCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quenzo {
namespace {

namespace fs = std::filesystem;

// A catalogue game with a promotion video: the catalogue names the video without its ".mp4".
struct Game {
    const char* package;
    const char* video;
    // The title is also the key by which the rotation test finds the game that a request should
    // have shown.
    const char* title;
};

// The order is part of the tests: the catalogue lists the games this way, and "NextGameIndex"
// counts along it, with 0 for Alpha Rush and 2 for Charlie Chase.
constexpr std::array<Game, 3> kGames = {{
    {"com.velmor.alpha", "alpha", "Alpha Rush"},
    {"com.velmor.bravo", "bravo", "Bravo Blocks"},
    {"com.velmor.charlie", "charlie", "Charlie Chase"},
}};

// The title that the pop-up shows for the default promotion; the tests compare against it to tell
// the default from a catalogue game.
constexpr const char* kDefaultTitle = "Spoonvale";

// Builds the catalogue text with one four-part array for each game, in the order package, video,
// title, address. Alpha becomes "com.velmor.alpha", "alpha", "Alpha Rush" and an address ending in
// alpha.mp4. The values are inserted without escaping, so they must not contain quotes or
// backslashes. An empty list gives an empty array, which is still valid JSON.
std::string catalogueOf(const std::vector<Game>& games) {
    std::string entries;
    for (const Game& game : games) {
        // The comma goes in front of every entry but the first, so none trails at the end, where
        // JSON does not allow it.
        if (!entries.empty()) {
            entries += ",";
        }
        entries += std::string(R"({"packagename_videoname_gamename_url":[")") + game.package +
                   R"(",")" + game.video + R"(",")" + game.title + R"(","https://127.0.0.1:1/)" +
                   game.video + R"(.mp4"]})";
    }
    return R"({"VideoPromotionDetails":[)" + entries + "]}";
}

// The play scene with a scratch data folder and the real assets. A test first puts videos in the
// cache, then calls open() to start the scene with a catalogue, then request() for each offer, and
// reads the result from the pop-up, the player and the store.
class PromotionPopup : public GameScene {
public:
    PromotionPopup() {
        engine::Log::setConsoleEnabled(false);
        // Videos not on disk are fetched from a port where nothing answers.
        engine.services().provide<engine::HttpClient>(std::make_unique<engine::HttpClientCurl>());
        system.setDataFolder(data.path());
        system.setAssetFolder(fs::path(QUENZO_SOURCE_DIR) / "assets");
        // Preparation is counted by the exact log text, so a change to that message leaves the
        // counter at zero and fails the tests that expect one.
        logObserver = engine::Log::addObserver([this](engine::LogLevel, std::string_view text) {
            if (text == "Done Preparing Video") {
                ++donePreparing;
            }
        });
    }
    // The observer holds a pointer to this fixture, so it has to be gone before the fixture is; a
    // later log line would otherwise write into a dead object.
    ~PromotionPopup() override { engine::Log::removeObserver(logObserver); }

    fs::path videosFolder() const { return data.path() / "Resources" / "Videos"; }
    // Adds the ".mp4" that the catalogue name lacks. The rotation test compares the player's
    // address with this path.
    fs::path videoFile(const Game& game) const {
        return videosFolder() / (std::string(game.video) + ".mp4");
    }
    // The clip among the assets serves twice: cache() copies it under a game's name, and the
    // broken-video test cuts it short.
    fs::path defaultVideo() {
        return engine.services().get<engine::System>().assetFolder() /
               "video/default-promotion.mp4";
    }
    // A real, short video under the catalogue's cache, as a finished download leaves it.
    void cache(const Game& game) {
        // The videos are cached before the scene opens, so the folder may not exist yet.
        fs::create_directories(videosFolder());
        fs::copy_file(defaultVideo(), videoFile(game), fs::copy_options::overwrite_existing);
    }
    void cacheBytes(const Game& game, const std::string& bytes) {
        fs::create_directories(videosFolder());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the function returns. Binary mode keeps the bytes exactly as given.
        std::ofstream(videoFile(game), std::ios::binary) << bytes;
    }

    // The play scene after the countdown, with the catalogue component a run started there
    // has; `catalogue` is what it parsed (none: nothing parsed yet).
    void open(std::optional<std::string> catalogue) {
        // The scene has to be running first, because the catalogue component is reached through
        // its instance.
        startAiming();
        if (catalogue) {
            // Sets the parsed data directly, with no download or cached file involved. The parse
            // result is dereferenced unchecked, so the text must be valid JSON.
            CrossPromotionAds::instance->jsonData = *engine::JsonValue::parse(*catalogue);
        }
        engine.frame(frame);
    }

    // Needs a pop-up in the scene. The test that destroys it asks the instance itself instead.
    StreamVideo& popup() { return *StreamVideo::instance.get(); }
    engine::VideoPlayer& player() {
        return *object("StreamVideo").getComponent<engine::VideoPlayer>();
    }
    std::string title() { return popup().GameTitle->text(); }
    // Tests that expect the rotation to be left untouched ask hasKey() instead, which tells a
    // missing entry from a stored number.
    int nextGameIndex() { return store.getInt("NextGameIndex"); }
    // The pop-up counts as shown while its button can be found in the scene; once it is hidden,
    // the search has to come back empty.
    bool shown() { return engine.find("VideoPromoButton") != nullptr; }

    // The continue offer opens, as the results' Continue button opens it.
    void request() {
        game().ShowContinuePanel();
        // One frame lets the newly opened panel take effect before a test looks at it.
        engine.frame(frame);
    }
    // Frames until the player is prepared, with the wall clock as the limit: decoding runs on
    // a worker thread. Nullopt when it never got there.
    std::optional<int> framesUntilPrepared(double wallSeconds = 10.0) {
        // A steady clock, so that a change of the system time cannot stretch the wait or cut it
        // short.
        const auto until =
            std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        for (int frames = 0; std::chrono::steady_clock::now() < until; ++frames) {
            // Both are needed: the player may be ready before the pop-up has taken over its
            // texture. If both hold at the first look, the result is 0 frames.
            if (player().isPrepared() && popup().rawImage->texture() != nullptr) {
                return frames;
            }
            engine.frame(frame);
        }
        return std::nullopt;
    }

    test::ScratchFolder data{"quenzo-popup"};
    int logObserver = 0;
    // Counts from the construction of the fixture, so it covers every video prepared during the
    // test.
    int donePreparing = 0;
};

// ---- The rotation --------------------------------------------------------------------------

struct RotationCase {
    // Becomes the last part of the test's name, so it must be unique and made of letters and
    // digits.
    const char* name;
    // Entry i says whether the video of kGames[i] is on disk.
    std::array<bool, 3> cached;
    // Without a value the key is not written at all, as on a first run.
    std::optional<int> storedIndex;
    // Per request: the title shown and "NextGameIndex" after it.
    std::vector<std::pair<std::string, int>> requests;

    // GoogleTest finds this by its name and signature, and prints the case's name in messages
    // rather than its raw content.
    friend void PrintTo(const RotationCase& c, std::ostream* out) { *out << c.name; }
};

class Rotation : public PromotionPopup, public testing::WithParamInterface<RotationCase> {};

TEST_P(Rotation, ShowsOneCachedVideoPerRequestFromTheStoredPosition) {
    const RotationCase& c = GetParam();
    for (std::size_t i = 0; i < kGames.size(); ++i) {
        if (c.cached[i]) {
            cache(kGames[i]);
        }
    }
    // The position is stored before the scene opens, as if left over from an earlier run.
    if (c.storedIndex) {
        store.setInt("NextGameIndex", *c.storedIndex);
    }
    open(catalogueOf({kGames.begin(), kGames.end()}));

    for (std::size_t i = 0; i < c.requests.size(); ++i) {
        const auto& [expectedTitle, expectedIndex] = c.requests[i];
        // The pop-up is not closed between requests; each new offer moves the rotation on by
        // itself.
        request();
        EXPECT_EQ(title(), expectedTitle) << "request " << i;
        EXPECT_EQ(nextGameIndex(), expectedIndex) << "request " << i;
        const bool isDefault = expectedTitle == kDefaultTitle;
        // The default promotion plays from a clip and a cached video from an address, so the
        // source shows which way the pop-up went, independently of the title.
        EXPECT_EQ(player().source,
                  isDefault ? engine::VideoSource::VideoClip : engine::VideoSource::Url)
            << "request " << i;
        if (!isDefault) {
            // A title other than the default has to be one from kGames, because the result of the
            // search is used without a check.
            const auto game = std::find_if(kGames.begin(), kGames.end(),
                                           [&](const Game& g) { return g.title == expectedTitle; });
            EXPECT_EQ(fs::path(player().url), videoFile(*game)) << "request " << i;
        }
    }
}

// A request searches from the stored index to the end of the list, shows the first cached video
// and stores the index after it. With only Charlie cached, 0 and 1 are skipped, 2 is shown and 3
// is stored. An index outside 0 to 2 starts again at 0, so 3 leads back to the first game. The
// search does not wrap within a request: from 1 with only Alpha cached it reaches the end, shows
// the default and stores 3, and the next request finds Alpha.
INSTANTIATE_TEST_SUITE_P(Requests, Rotation,
                         testing::Values(RotationCase{"AllCachedGoRoundInTurn",
                                                      {true, true, true},
                                                      std::nullopt,
                                                      {{"Alpha Rush", 1},
                                                       {"Bravo Blocks", 2},
                                                       {"Charlie Chase", 3},
                                                       {"Alpha Rush", 1},
                                                       {"Bravo Blocks", 2}}},
                                         RotationCase{"UncachedEntriesAreSkippedAndStillCounted",
                                                      {false, false, true},
                                                      std::nullopt,
                                                      {{"Charlie Chase", 3}, {"Charlie Chase", 3}}},
                                         RotationCase{"NothingCachedFromTheStartOnShowsTheDefault",
                                                      {true, false, false},
                                                      1,
                                                      {{kDefaultTitle, 3}, {"Alpha Rush", 1}}},
                                         RotationCase{"NothingCachedShowsTheDefaultEveryTime",
                                                      {false, false, false},
                                                      std::nullopt,
                                                      {{kDefaultTitle, 3}, {kDefaultTitle, 3}}},
                                         RotationCase{"ANegativeStoredIndexStartsAtTheFirst",
                                                      {true, true, true},
                                                      -4,
                                                      {{"Alpha Rush", 1}}},
                                         RotationCase{"AStoredIndexPastTheEndStartsAtTheFirst",
                                                      {true, true, true},
                                                      7,
                                                      {{"Alpha Rush", 1}}}),
                         [](const testing::TestParamInfo<RotationCase>& tested) {
                             // Replaces GoogleTest's running number, so a single case can be
                             // picked by name in a filter.
                             return std::string(tested.param.name);
                         });

// ---- When no catalogue video can be shown --------------------------------------------------

TEST_F(PromotionPopup, WithoutNetworkShowsTheDefaultEvenWithVideosCached) {
    for (const Game& game : kGames) {
        cache(game);
    }
    open(catalogueOf({kGames.begin(), kGames.end()}));
    // Switched off only after the catalogue is in place, so the network state alone decides
    // between the default and the cached videos.
    engine.services().get<engine::System>().setNetworkOverride(false);
    request();
    EXPECT_EQ(title(), kDefaultTitle);
    EXPECT_EQ(player().source, engine::VideoSource::VideoClip);
    // The rotation is not consulted at all here. That differs from a search that finds nothing
    // cached, which also shows the default but stores 3.
    EXPECT_FALSE(store.hasKey("NextGameIndex"));
}

TEST_F(PromotionPopup, BeforeAnyCatalogueIsParsedShowsTheDefault) {
    // The video is on disk, but without a parsed catalogue nothing refers to it.
    cache(kGames[0]);
    open(std::nullopt);
    request();
    EXPECT_EQ(title(), kDefaultTitle);
    EXPECT_EQ(player().source, engine::VideoSource::VideoClip);
    EXPECT_FALSE(store.hasKey("NextGameIndex"));
}

// The default promotion prepares, the pop-up shows its frame and the spinner stops.
TEST_F(PromotionPopup, TheDefaultVideoPreparesAndReplacesTheSpinner) {
    open(std::nullopt);
    request();
    ASSERT_TRUE(shown());
    // The waiting state: the spinner is faintly visible and turning, and the video's picture is
    // fully transparent, so no empty frame is seen.
    EXPECT_FLOAT_EQ(popup().LoadingIndicatorImage->color.a, 0.35f);
    EXPECT_FLOAT_EQ(popup().rawImage->color.a, 0.0f);
    EXPECT_TRUE(popup().LoadingIndicatorImage->getComponent<LoadingCircle>()->enabled());

    // The in-process engine runs its frames flat out, unpaced: the wall time is the figure.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(framesUntilPrepared().has_value());
    // The time goes into the test report only. No limit is set on it beyond the ten seconds of the
    // wait.
    RecordProperty("milliseconds_until_prepared",
                   static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now() - started)
                                        .count()));
    // The wait ends on a prepared player and a texture; one more frame lets the pop-up finish its
    // change of colours.
    engine.frame(frame);
    EXPECT_EQ(donePreparing, 1);
    EXPECT_FLOAT_EQ(popup().rawImage->color.a, 1.0f);
    EXPECT_FLOAT_EQ(popup().LoadingIndicatorImage->color.a, 0.0f);
    EXPECT_FALSE(popup().LoadingIndicatorImage->getComponent<LoadingCircle>()->enabled());
    // The pop-up shows the player's own texture rather than a copy, so later frames appear without
    // another hand-over.
    EXPECT_EQ(popup().rawImage->texture(), player().texture());
    EXPECT_TRUE(player().isPlaying());
}

// With no catalogue component there is nothing to choose from: the pop-up opens with whatever
// it held before, and prepares nothing.
TEST_F(PromotionPopup, WithoutTheCatalogueComponentNothingIsPrepared) {
    // Starts the scene directly, since open() is for tests that keep the catalogue component.
    startAiming();
    engine.destroy(CrossPromotionAds::instance->sceneObject());
    engine.frame(frame);
    request();
    EXPECT_TRUE(shown());
    EXPECT_EQ(title(), "");
    // No action on the button means that a tap would open no store page.
    EXPECT_EQ(popup().VideoPromoButton->clickActionCount(), 0u);
    EXPECT_FALSE(store.hasKey("NextGameIndex"));
    // Preparation runs on a worker, so its absence has to be watched for a while and not just at
    // once.
    runSeconds(0.5);
    EXPECT_FALSE(player().isPrepared());
}

TEST_F(PromotionPopup, AnEmptyVideoListPreparesNothingAndKeepsThePreviousPromotion) {
    // A parsed but empty list is not the same as no catalogue: it does not fall back to the
    // default promotion. Nothing was shown earlier in this scene, so the promotion that is kept is
    // the blank one.
    open(R"({"VideoPromotionDetails":[]})");
    request();
    EXPECT_EQ(title(), "");
    EXPECT_EQ(popup().VideoPromoButton->clickActionCount(), 0u);
    EXPECT_FALSE(store.hasKey("NextGameIndex"));
    runSeconds(0.5);
    EXPECT_FALSE(player().isPrepared());
    EXPECT_EQ(donePreparing, 0);
}

// Without a pop-up in the scene the continue offer is the plain watch-video panel.
TEST_F(PromotionPopup, WithoutThePopupTheOfferIsThePlainWatchVideoPanel) {
    startAiming();
    engine.destroy(object("StreamVideo"));
    engine.frame(frame);
    // The rest of the test means something only if the pop-up is really gone, hence the fatal
    // check.
    ASSERT_FALSE(StreamVideo::instance);
    game().GameOver();
    game().ShowContinuePanel();
    engine.frame(frame);
    EXPECT_TRUE(game().watchVideo->activeInHierarchy());
    // The reward has to work without the pop-up too, although a continue normally makes it prepare
    // its next video.
    game().RewardedContinueGamePlay();
    engine.frame(frame);
    EXPECT_FALSE(game().isGameOver);
}

// ---- Hiding --------------------------------------------------------------------------------

TEST_F(PromotionPopup, HidingForGameOverLeavesTheRotationAndThePlayerAlone) {
    for (const Game& game : kGames) {
        cache(game);
    }
    open(catalogueOf({kGames.begin(), kGames.end()}));
    request();
    ASSERT_EQ(nextGameIndex(), 1);
    // The address is kept to compare after the game is over; a new choice of video would replace
    // it.
    const std::string url = player().url;

    game().GameOver();
    engine.frame(frame);
    EXPECT_FALSE(shown());
    // Only hiding happens here. A rewarded continue hides the pop-up as well, but moves the index
    // on.
    EXPECT_EQ(nextGameIndex(), 1);
    EXPECT_EQ(player().url, url);
    EXPECT_EQ(title(), "Alpha Rush");
}

// A continue closes the pop-up and already prepares the next video, for the next offer.
TEST_F(PromotionPopup, TheContinueClosesThePopupAndMovesTheRotationOn) {
    for (const Game& game : kGames) {
        cache(game);
    }
    open(catalogueOf({kGames.begin(), kGames.end()}));
    // The game has to be over before the offer, as there is otherwise nothing for the reward to
    // continue.
    game().GameOver();
    request();
    ASSERT_EQ(title(), "Alpha Rush");

    game().RewardedContinueGamePlay();
    engine.frame(frame);
    EXPECT_FALSE(shown());
    // The pop-up is hidden but its content has already changed: the index was 1 after Alpha, so
    // Bravo is chosen and 2 is stored.
    EXPECT_EQ(title(), "Bravo Blocks");
    EXPECT_EQ(nextGameIndex(), 2);
}

// ---- The store page ------------------------------------------------------------------------

class StoreLink : public PromotionPopup {
public:
    // Gives the store addresses opened since the trace began, in order. Comparing the whole list
    // also catches a page opened twice.
    std::vector<std::string> addresses(const test::TraceCapture& trace) {
        std::vector<std::string> found;
        for (const nlohmann::json& line : trace.lines("url")) {
            found.push_back(line["address"]);
        }
        return found;
    }
};

TEST_F(StoreLink, ManyRequestsLeaveOneClickActionAndOneTapOpensTheStoreOnce) {
    for (const Game& game : kGames) {
        cache(game);
    }
    open(catalogueOf({kGames.begin(), kGames.end()}));
    // Seven requests over three games are two full rounds and one more, so the last one shows
    // Alpha Rush again.
    for (int i = 0; i < 7; ++i) {
        request();
    }
    // Each request has to replace the previous click action. If they piled up, one tap would open
    // seven pages.
    EXPECT_EQ(popup().VideoPromoButton->clickActionCount(), 1u);
    ASSERT_EQ(title(), "Alpha Rush");

    // The trace starts after the requests, so it holds only what the tap does.
    test::TraceCapture trace(engine.trace());
    object("VideoPromoButton").getComponent<engine::Button>()->click();
    EXPECT_EQ(addresses(trace), std::vector<std::string>{"market://details?id=com.velmor.alpha"});
}

TEST_F(StoreLink, TheDefaultPromotionOpensTheDefaultPackage) {
    // With no catalogue parsed the title can match no game, and the address falls back to the
    // default package.
    open(std::nullopt);
    request();
    test::TraceCapture trace(engine.trace());
    object("VideoPromoButton").getComponent<engine::Button>()->click();
    EXPECT_EQ(addresses(trace), std::vector<std::string>{"market://details?id=6082715539"});
}

// The title on show decides the page: when the default title is also a catalogue game, the
// default promotion opens that game's page.
TEST_F(StoreLink, ATitleInTheCatalogueOpensThatGamesPage) {
    // Neither of the two games has a video on disk, so the default promotion is shown, and its
    // title is the same as this entry's.
    const Game spoonvale{"com.velmor.spoonvale", "spoonvale.mp4", kDefaultTitle};
    open(catalogueOf({kGames[0], spoonvale}));
    request();
    ASSERT_EQ(title(), kDefaultTitle);
    test::TraceCapture trace(engine.trace());
    object("VideoPromoButton").getComponent<engine::Button>()->click();
    EXPECT_EQ(addresses(trace),
              std::vector<std::string>{"market://details?id=com.velmor.spoonvale"});
}

// ---- For the scene to bind -----------------------------------------------------------------

TEST_F(PromotionPopup, AVideoClosedWithoutRewardStepsTheRotationBack) {
    for (const Game& game : kGames) {
        cache(game);
    }
    open(catalogueOf({kGames.begin(), kGames.end()}));
    request();
    request();
    ASSERT_EQ(title(), "Bravo Blocks");
    // Two requests left the index at 2. Closing without the reward takes it back to 1, so the next
    // offer shows Bravo Blocks again instead of going on to Charlie Chase.
    popup().VideoAdWatchClosedWithoutReward();
    EXPECT_EQ(nextGameIndex(), 1);
    request();
    EXPECT_EQ(title(), "Bravo Blocks");
}

TEST_F(PromotionPopup, TheToastShowsForFourSecondsFromItsLastMessage) {
    startAiming();
    popup().ShowIOSToastMessage("first");
    // The second message comes at 3 s, while the first is still showing, and must start the four
    // seconds afresh.
    runSeconds(3.0);
    popup().ShowIOSToastMessage("second");
    engine::SceneObject& toast = *popup().iOSToastMsg.get();
    EXPECT_EQ(toast.transform().child(0).sceneObject().getComponent<engine::Text>()->text(),
              "second");
    runSeconds(3.0);
    // At 6 s the first message's time would have run out at 4 s, but the second is only 3 s old.
    // At 7.2 s it is 4.2 s old, and the toast is gone.
    EXPECT_TRUE(toast.activeSelf());
    runSeconds(1.2);
    EXPECT_FALSE(toast.activeSelf());
    EXPECT_FALSE(popup().GameInstalled("com.velmor.alpha"));
}

// ---- A video that never prepares -----------------------------------------------------------

struct BrokenVideoCase {
    const char* name;
    bool cutShort;  // else garbage bytes

    friend void PrintTo(const BrokenVideoCase& c, std::ostream* out) { *out << c.name; }
};

// Both kinds of damage go through the same test, since the pop-up has to behave alike for a video
// that starts properly and for one that is unreadable from the first byte.
class BrokenVideo : public PromotionPopup, public testing::WithParamInterface<BrokenVideoCase> {};

// The pop-up keeps its spinner and the game goes on: a continue still plays on.
TEST_P(BrokenVideo, KeepsTheSpinnerAndTheGameGoesOn) {
    if (GetParam().cutShort) {
        std::ifstream file(defaultVideo(), std::ios::binary);
        std::string whole((std::istreambuf_iterator<char>(file)), {});
        // Keeps the first third of a real video, so the file begins as a valid one and then simply
        // ends.
        cacheBytes(kGames[0], whole.substr(0, whole.size() / 3));
    } else {
        cacheBytes(kGames[0], std::string(20000, '\x5a'));
    }
    open(catalogueOf({kGames[0]}));
    game().GameOver();
    request();
    // The title is set although the video cannot be played: a video is chosen because its file
    // exists, and its content is not looked at until the player prepares it.
    ASSERT_EQ(title(), "Alpha Rush");

    // Two seconds without success are expected here, so this test takes at least that long for
    // each case.
    EXPECT_FALSE(framesUntilPrepared(2.0).has_value());
    EXPECT_EQ(donePreparing, 0);
    // A failed video neither closes the offer nor swaps in the default promotion; the pop-up stays
    // in its waiting state.
    EXPECT_TRUE(shown());
    EXPECT_FLOAT_EQ(popup().LoadingIndicatorImage->color.a, 0.35f);
    EXPECT_TRUE(popup().LoadingIndicatorImage->getComponent<LoadingCircle>()->enabled());
    EXPECT_FLOAT_EQ(popup().rawImage->color.a, 0.0f);

    // The list has one game, so the rotation comes back to the same broken file for the next
    // offer. The continue has to work in spite of that.
    game().RewardedContinueGamePlay();
    runSeconds(0.5);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_FALSE(shown());
    tap();
    // Either outcome will do: a point scored or a game lost both show that the tap was taken and
    // that play goes on.
    EXPECT_TRUE(runUntil([&] { return game().isGameOver || game().score > 0; }, 5.0));
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenVideo,
                         testing::Values(BrokenVideoCase{"CutShort", true},
                                         BrokenVideoCase{"Garbage", false}),
                         [](const testing::TestParamInfo<BrokenVideoCase>& tested) {
                             // The name tells in the test list which kind of damage failed.
                             return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace quenzo

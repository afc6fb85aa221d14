// The two rewarded-video controllers on a scripted ad network, in a real play scene reached from
// the menu: the continue after a watched video, the game left over after one closed early, taps
// while loading or offline, and the toast of the scene-bound controller.
#include "ads/RewardVideoAds.h"
#include "ads/VideoAds.h"

#include "crosspromo/StreamVideo.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "gameplay/GameManager.h"
#include "gameplay/MovePingPong.h"
#include "tests/frontend/MenuFixture.h"
#include "tests/gameplay/AcceptedLanding.h"

#include <gtest/gtest.h>

#include <string>

namespace quenzo {
namespace {

using engine::LogLevel;
using test::ScriptedAd;

// The unit RewardVideoAds requests its videos under. VideoAds has its own,
// VideoAds::kVideoIdentifier, so a test can fill or count the loads of one controller without
// touching the other's.
constexpr const char* kRewardUnit = "quenzo-example-rewarded";

// Each test plays the ad network by hand: it answers a load with fillLatest() or fail(), then
// drives the returned ad through open(), earn() and close(), and checks the game, the log and the
// store between those steps.
class RewardedVideoTest : public ::testing::Test, public test::MenuRun {
public:
    // A player who accepted the privacy terms in an earlier run, with launch ads switched off.
    RewardedVideoTest() {
        // Both values are written in the constructor so that they are in the store before a test
        // body calls startMenu().
        store.setInt("PrivacyPolicy", 1);
        store.setInt("LaunchAdStatusInRemoteConfig", 0);
    }
    // The menu (its controllers start there and stay), then a game lost with a score of 2.
    void loseAGame() {
        startMenu();
        load("Game");
        run(3.2);
        // Two accepted landings make the score of 2 that the tests later compare with.
        land();
        land();
        game().GameOver();
        engine.frame(kFrame);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_TRUE(game().isGameOver);
    }
    GameManager& game() { return *GameManager::gameManagerInstance.get(); }
    // Call this only after the first load of "Game": until then the instance is null.
    RewardVideoAds& videos() { return *RewardVideoAds::instance.get(); }

    // An accepted landing of the ring in play, and the frame after it.
    void land() {
        test::acceptLanding(game());
        engine.frame(kFrame);
    }
    bool promotionShown() const {
        // A missing popup, a missing button and an inactive button all count as not shown.
        const StreamVideo* popup = StreamVideo::instance.get();
        return popup != nullptr && popup->VideoPromoButton &&
               popup->VideoPromoButton->sceneObject().activeInHierarchy();
    }
    // Counts over the whole log, so 0 means that no continue has started since the test began, and
    // 1 that it started exactly once.
    int continues() const { return log.count(LogLevel::Info, "1. continue started"); }
};

// Follows the full order of open, earn and close, with checks in between, because the continue
// must come from the close and not from the reward.
TEST_F(RewardedVideoTest, AWatchedVideoContinuesTheLostGameOnceWithItsScore) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    // Kept to show after the continue that play goes on with the same ring.
    const std::string ring = game().lastRing->name();

    game().ShowContinuePanel();
    engine.frame(kFrame);
    ASSERT_TRUE(promotionShown());
    click("WatchNow");
    EXPECT_TRUE(ad->shown);
    EXPECT_TRUE(log.contains(LogLevel::Info, "###1. clicked on OnWatchVideo started"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Showing reward video"));
    ad->open();
    EXPECT_EQ(host.resumeCount(), 1);
    // A second tap while the video is up shows nothing more.
    game().ClickOnWatchVideo();
    // The video is already up, so this tap takes the same path as one made before a video has
    // loaded.
    EXPECT_TRUE(log.contains(LogLevel::Info, "Reward video is not loaded"));
    ad->earn();
    EXPECT_TRUE(game().isGameOver) << "the reward alone changes nothing";
    ad->close();
    EXPECT_TRUE(ad->destroyed);
    // One load from the controller's start plus one made on the close gives 2.
    EXPECT_EQ(sdk->loadsOf(kRewardUnit).size(), 2u) << "the next video is requested at once";

    // The continue is not checked straight after the close; these frames give it time to run.
    run(0.5);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_EQ(continues(), 1);
    EXPECT_EQ(game().score, 2);
    EXPECT_EQ(game().lastRing->name(), ring);
    EXPECT_FALSE(shown("gameOverPanel"));
    EXPECT_TRUE(game().lastRing->getComponent<MovePingPong>()->enabled());
    EXPECT_EQ(store.getInt("videoAdd"), 0);
    EXPECT_FALSE(promotionShown());
}

// The same steps as the watched video but without earn(), so the missing reward alone decides that
// the game stays over.
TEST_F(RewardedVideoTest, AVideoClosedEarlyHidesThePopupAndLeavesTheGameOverWithTheResults) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    game().ShowContinuePanel();
    engine.frame(kFrame);
    ASSERT_TRUE(promotionShown());
    click("WatchNow");
    EXPECT_TRUE(ad->shown);
    ad->open();
    ad->close();
    run(0.5);
    EXPECT_FALSE(promotionShown());
    EXPECT_TRUE(game().isGameOver);
    EXPECT_EQ(continues(), 0);
    EXPECT_TRUE(shown("GameOverPanel"));
    EXPECT_EQ(game().score, 2);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Gameover called from Reward video ad closed...!!!"));
    EXPECT_EQ(store.getInt("videoAdd"), 0);
}

TEST_F(RewardedVideoTest, ATapWhileTheVideoLoadsOnlyLogsAndALaterTapShowsIt) {
    loseAGame();
    // Counts the loads of all units, so the later comparison shows that the tap requested nothing
    // from either controller.
    const std::size_t before = sdk->loads.size();
    game().ClickOnWatchVideo();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Reward video is not loaded"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Internet is their video is loading"));
    EXPECT_EQ(sdk->loads.size(), before);
    EXPECT_TRUE(game().isGameOver);

    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    // The earlier tap is not remembered: the video arriving does not show it, and only a new tap
    // does.
    EXPECT_FALSE(ad->shown);
    game().ClickOnWatchVideo();
    EXPECT_TRUE(ad->shown);
}

TEST_F(RewardedVideoTest, OfflineWithoutAVideoATapLogsInternetNotAvailableAndTheOfferStays) {
    loseAGame();
    // The failed load leaves the controller with neither a video nor a request under way, so the
    // next tap finds the video null rather than still loading.
    sdk->fail(sdk->loadsOf(kRewardUnit).back(), {2, "Network error"});
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "HandleRewardBasedVideoFailedToLoad event received with message: "));
    system.setNetworkOverride(false);
    // Taken after the failure, so that the offline tap must leave the count as it is and the first
    // tap back online must raise it by exactly one.
    const std::size_t before = sdk->loads.size();
    game().ClickOnWatchVideo();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Reward video is null"));
    EXPECT_TRUE(log.contains(LogLevel::Info, "Internet Not Available"));
    EXPECT_EQ(sdk->loads.size(), before);
    EXPECT_TRUE(game().isGameOver);
    EXPECT_TRUE(shown("GameOverPanel"));

    // Back online, the next tap loads a video, and the one after that shows it.
    system.setNetworkOverride(true);
    game().ClickOnWatchVideo();
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "entered rewardedAd is null & internet is present so loading video"));
    ASSERT_EQ(sdk->loads.size(), before + 1);
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    game().ClickOnWatchVideo();
    EXPECT_TRUE(ad->shown);
}

TEST_F(RewardedVideoTest, AVideoLetGoOfWhileLoadingOfflineIsNeverShown) {
    loseAGame();
    system.setNetworkOverride(false);
    // This tap comes while the first load is still unanswered. Being offline, the controller lets
    // go of that video, but the request itself stays open.
    game().ClickOnWatchVideo();
    EXPECT_TRUE(log.contains(LogLevel::Info, "Internet Not Available"));
    system.setNetworkOverride(true);
    // The abandoned load still blocks a new one until it answers.
    game().ClickOnWatchVideo();
    EXPECT_EQ(sdk->loadsOf(kRewardUnit).size(), 1u);
    std::shared_ptr<ScriptedAd> late = sdk->fillLatest(kRewardUnit);
    // The late answer is destroyed rather than kept, and it moves the status to
    // AdRequestCompleted. That frees the next tap to request again, which takes the loads from 1
    // to 2.
    EXPECT_TRUE(late->destroyed);
    EXPECT_EQ(videos().rewardedAd, nullptr);
    EXPECT_EQ(videos().adRequestStatus, RewardVideoAds::AdRequestStatus::AdRequestCompleted);
    game().ClickOnWatchVideo();
    EXPECT_EQ(sdk->loadsOf(kRewardUnit).size(), 2u);
}

TEST_F(RewardedVideoTest, AVideoThatFailsToShowStaysForTheNextTap) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    game().ClickOnWatchVideo();
    ad->failToShow({3, "Another ad is already showing."});
    EXPECT_TRUE(log.contains(LogLevel::Info,
                             "HandleRewardBasedVideoFailedToShow event received with message: "
                             "Another ad is already showing."));
    // Compares the object itself: the controller keeps the very video that failed, not a
    // replacement.
    EXPECT_EQ(videos().rewardedAd, ad);
    EXPECT_TRUE(game().isGameOver);
}

TEST_F(RewardedVideoTest, NoVideoShowsWhileTheGameIsInTheBackground) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    // Only the app state changes between the two taps, so the second one also proves that the
    // refused tap did not use up the video.
    sdk->setAppState(AppState::Background);
    game().ClickOnWatchVideo();
    EXPECT_FALSE(ad->shown);
    sdk->setAppState(AppState::Foreground);
    game().ClickOnWatchVideo();
    EXPECT_TRUE(ad->shown);
}

TEST_F(RewardedVideoTest, ARewardThatClosesAfterThePlayerLeftTheRoundContinuesNothing) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(kRewardUnit);
    game().ClickOnWatchVideo();
    ad->open();
    ad->earn();
    // The reward is earned before the scene changes and the video closes after it, so the close
    // finds no lost round to continue.
    load("FirstScene");
    ad->close();
    run(0.2);
    EXPECT_EQ(store.getInt("videoAdd"), 0);
    load("Game");
    // Plays into a new game to show that the old reward is not carried over to it.
    run(3.5);
    EXPECT_EQ(continues(), 0);
}

TEST_F(RewardedVideoTest, TheRewardedControllersComeWithTheFirstGameAndStayForTheWholeRun) {
    startMenu();
    EXPECT_EQ(RewardVideoAds::instance.get(), nullptr) << "no video before the first game";
    load("Game");
    // The addresses are kept so that later checks can tell the same controllers from new ones made
    // by the second load of "Game".
    RewardVideoAds* first = RewardVideoAds::instance.get();
    VideoAds* second = VideoAds::instance.get();
    ASSERT_NE(first, nullptr);
    load("FirstScene");
    load("Game");
    run(0.1);
    EXPECT_EQ(RewardVideoAds::instance.get(), first);
    EXPECT_EQ(VideoAds::instance.get(), second);
    EXPECT_EQ(sdk->loadsOf(kRewardUnit).size(), 1u)
        << "a copy made by a later game asks for nothing";
    EXPECT_EQ(sdk->loadsOf(VideoAds::kVideoIdentifier).size(), 1u);
}

// ---- VideoAds --------------------------------------------------------------------------------

TEST_F(RewardedVideoTest, VideoAdsContinuesAfterTheRewardAtTheEndOfTheCloseFrame) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(VideoAds::kVideoIdentifier);
    VideoAds& videoAds = *VideoAds::instance.get();
    EXPECT_EQ(videoAds.adRequestStatus, VideoAds::AdRequestStatus::AdLoaded);
    videoAds.ShowRewardVideo();
    EXPECT_TRUE(ad->shown);
    ad->open();
    ad->earn();
    // earn() only sets this flag. The close leaves the game over, and the next frame continues the
    // game and clears the flag.
    EXPECT_TRUE(videoAds.isRewarded);
    ad->close();
    EXPECT_EQ(videoAds.adRequestStatus, VideoAds::AdRequestStatus::AdClosed);
    EXPECT_TRUE(game().isGameOver) << "the decision waits for the end of the frame";
    engine.frame(kFrame);
    EXPECT_FALSE(game().isGameOver);
    EXPECT_FALSE(videoAds.isRewarded);
    EXPECT_EQ(game().score, 2);
    EXPECT_EQ(sdk->loadsOf(VideoAds::kVideoIdentifier).size(), 2u);
    // More frames after the continue, to show that it does not start a second time.
    run(0.5);
    EXPECT_EQ(continues(), 1);
}

TEST_F(RewardedVideoTest, VideoAdsClosedEarlyHidesThePopupAndEndsTheRoundAgain) {
    loseAGame();
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(VideoAds::kVideoIdentifier);
    game().ShowContinuePanel();
    engine.frame(kFrame);
    ASSERT_TRUE(promotionShown());
    // Called directly because the "WatchNow" button shows the video of RewardVideoAds, not this
    // one.
    VideoAds::instance->ShowRewardVideo();
    ad->open();
    ad->close();
    run(0.5);
    EXPECT_FALSE(promotionShown());
    EXPECT_TRUE(game().isGameOver);
    EXPECT_EQ(continues(), 0);
    EXPECT_TRUE(log.contains(LogLevel::Info, "Gameover called from Reward video ad closed...!!!"));
}

TEST_F(RewardedVideoTest, VideoAdsWithNothingLoadedShowsTheToastAndRequests) {
    startMenu();
    load("Game");
    VideoAds& videoAds = *VideoAds::instance.get();
    // This first request is still unanswered when the video is asked for. Unlike RewardVideoAds,
    // whose pending load blocks another, VideoAds then requests a second one.
    ASSERT_EQ(sdk->loadsOf(VideoAds::kVideoIdentifier).size(), 1u);
    videoAds.ShowRewardVideo();
    EXPECT_EQ(sdk->loadsOf(VideoAds::kVideoIdentifier).size(), 2u);
    std::vector<nlohmann::json> toasts = trace.lines("toast");
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]["text"],
              "Video Not Loaded!. Make sure your WiFi or data is on and try again.");
    // Only the newest request's video is kept.
    std::shared_ptr<ScriptedAd> old = sdk->fill(sdk->loadsOf(VideoAds::kVideoIdentifier).front());
    // The older request is answered first, yet its video is destroyed because a newer request has
    // already been made.
    EXPECT_TRUE(old->destroyed);
    std::shared_ptr<ScriptedAd> newest = sdk->fillLatest(VideoAds::kVideoIdentifier);
    EXPECT_EQ(videoAds.rewardedAd, newest);
}

}  // namespace
}  // namespace quenzo

// The one owner of "a full-screen ad is up", in a menu whose controllers of play are live on a
// scripted ad network: one ad at a time whoever holds it, the screen freed by the network's own
// presentation events (also for an ad its holder destroyed meanwhile), and the game kept paused
// under an ad until it has closed.
#include "ads/FullScreenAds.h"

#include "ads/InterstitialAds.h"
#include "ads/LaunchAds.h"
#include "tests/ads/AdsInPlayFixture.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using test::ScriptedAd;

class FullScreenAdsTest : public ::testing::Test, public test::AdsInPlayRun {};

TEST_F(FullScreenAdsTest, ShowsOneAdAtATimeAndTheNetworksEventsFreeTheScreen) {
    start();
    FullScreenAds& screen = *LaunchAds::fullScreenAds();
    std::shared_ptr<ScriptedAd> interstitial = sdk->fillLatest(AdFormat::Interstitial);
    std::shared_ptr<ScriptedAd> appOpen = sdk->fillLatest(AdFormat::AppOpen);
    ASSERT_FALSE(screen.isUp());

    EXPECT_TRUE(screen.show(*interstitial, "first"));
    EXPECT_TRUE(screen.isUp()) << "asked for and not yet open counts as up";
    EXPECT_FALSE(screen.show(*appOpen, "second"));
    EXPECT_FALSE(appOpen->shown);
    interstitial->failToShow({3, "No fill"});
    EXPECT_FALSE(screen.isUp());

    EXPECT_TRUE(screen.show(*appOpen, "second"));
    appOpen->open();
    EXPECT_TRUE(screen.isUp());
    // Its holder lets it go while it is up: the ad hears nothing more, the screen still does.
    appOpen->destroy();
    appOpen->close();
    EXPECT_FALSE(screen.isUp());
    // An ad that can no longer show never takes the screen.
    EXPECT_FALSE(screen.show(*appOpen, "again"));
    EXPECT_FALSE(screen.isUp());
}

TEST_F(FullScreenAdsTest, AReturnWhileAnAdIsUpKeepsTheGamePausedAndIsAnsweredWhenItCloses) {
    start();
    std::shared_ptr<ScriptedAd> resumeAd = sdk->fillLatest(AdFormat::AppOpen);
    std::shared_ptr<ScriptedAd> ad = sdk->fillLatest(AdFormat::Interstitial);
    InterstitialAds::instance->ShowInterstitialAd();
    ASSERT_TRUE(ad->shown);
    ad->open();
    engine.sendFocus(false);  // the ad's own screen takes the focus
    engine.frame(kFrame);

    home();
    comeBack();
    EXPECT_EQ(timeScale(), 0.0f);
    EXPECT_TRUE(audio->paused);
    EXPECT_FALSE(coverUp()) << "nothing goes up over the ad";
    EXPECT_TRUE(host.isHomeButtonPressed()) << "the home-key exit waits for the close";

    ad->close();
    engine.sendFocus(true);
    engine.frame(kFrame);
    EXPECT_EQ(timeScale(), 1.0f);
    EXPECT_FALSE(audio->paused);
    EXPECT_TRUE(coverUp()) << "the home-key return is answered now";
    run(1.05);
    EXPECT_TRUE(resumeAd->shown);
}

}  // namespace
}  // namespace quenzo

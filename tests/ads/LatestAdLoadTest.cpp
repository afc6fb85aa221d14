/*
 * Checks that of several overlapping ad requests only the newest one reaches its callbacks, and
 * that none does once the loader is gone. The tests start loads through one LatestAdLoad, then
 * answer them by index on the scripted network, in an order of their choosing. Answers collects
 * what the callbacks receive. Without a network the failure is queued on the main thread queue, so
 * it arrives only when that is drained.
 */
#include "ads/LatestAdLoad.h"

#include "engine/core/MainThreadQueue.h"
#include "tests/support/ScriptedAdSdk.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace quenzo {
namespace {

// The callbacks capture this, so an Answers must stay in place and outlive the loads that use it;
// the tests declare it before the loader.
struct Answers {
    std::vector<std::shared_ptr<Ad>> loaded;
    std::vector<std::string> failed;

    LatestAdLoad::Loaded onLoaded() {
        return [this](std::shared_ptr<Ad> ad) { loaded.push_back(std::move(ad)); };
    }
    LatestAdLoad::Failed onFailed() {
        return [this](const AdError& error) { failed.push_back(error.message); };
    }
};

TEST(LatestAdLoad, OnlyTheNewestRequestIsAnsweredAndOlderAdsAreDestroyedUnseen) {
    engine::MainThreadQueue thread;
    test::ScriptedAdSdk sdk;
    Answers answers;
    LatestAdLoad load;
    load.load(&sdk, thread, AdFormat::Interstitial, "unit", answers.onLoaded(), answers.onFailed());
    load.load(&sdk, thread, AdFormat::Interstitial, "unit", answers.onLoaded(), answers.onFailed());
    // Request 0 is answered after request 1 replaced it, so its ad is destroyed and only the
    // failure of request 1 is recorded.
    const std::shared_ptr<test::ScriptedAd> stale = sdk.fill(0);
    sdk.fail(1, {3, "No fill"});
    EXPECT_TRUE(stale->destroyed);
    EXPECT_TRUE(answers.loaded.empty());
    EXPECT_EQ(answers.failed, std::vector<std::string>{"No fill"});

    load.load(&sdk, thread, AdFormat::Interstitial, "unit", answers.onLoaded(), answers.onFailed());
    const std::shared_ptr<test::ScriptedAd> fresh = sdk.fill(2);
    ASSERT_EQ(answers.loaded.size(), 1u);
    EXPECT_EQ(answers.loaded[0], fresh);
    EXPECT_FALSE(fresh->destroyed);
}

TEST(LatestAdLoad, AnAnswerAfterTheOwnerHasGoneIsDestroyedAndNobodyIsCalled) {
    engine::MainThreadQueue thread;
    test::ScriptedAdSdk sdk;
    Answers answers;
    {
        LatestAdLoad load;
        load.load(&sdk, thread, AdFormat::Rewarded, "unit", answers.onLoaded(), answers.onFailed());
        // This load queues a failure, and the loader is destroyed before the drain below, so the
        // queued call must find nobody to tell.
        load.load(nullptr, thread, AdFormat::Rewarded, "unit", answers.onLoaded(),
                  answers.onFailed());
    }
    const std::shared_ptr<test::ScriptedAd> late = sdk.fill(0);
    thread.drain();
    EXPECT_TRUE(late->destroyed);
    EXPECT_TRUE(answers.loaded.empty());
    EXPECT_TRUE(answers.failed.empty());
}

TEST(LatestAdLoad, WithoutANetworkTheFailureComesLaterAndOnlyWhenAskedFor) {
    engine::MainThreadQueue thread;
    Answers answers;
    LatestAdLoad load;
    load.load(nullptr, thread, AdFormat::Interstitial, "unit", answers.onLoaded(),
              answers.onFailed());
    EXPECT_TRUE(answers.failed.empty());
    thread.drain();
    EXPECT_EQ(answers.failed, std::vector<std::string>{"no ad network in this run"});

    // Without a failure callback the drain has nobody to call, so the count stays at the 1 from
    // above.
    load.load(nullptr, thread, AdFormat::Rewarded, "unit", answers.onLoaded());
    thread.drain();
    EXPECT_EQ(answers.failed.size(), 1u);
}

}  // namespace
}  // namespace quenzo

// PlayAds: the advertising the play loop asks for.
//
// At game over the game controller shows an interstitial, and its watch-video control asks for
// the rewarded video of the continue. The ad controllers sit above the game (they reach it through
// GameManager::gameManagerInstance), so the game reaches them only through this: the interstitial
// and rewarded-video controllers each implement one side, and the play scene gives the game
// controller a lookup of the live ones. A lookup is asked at the moment of use and answers null
// while there is no such controller: the interstitial controller exists only once the launch flow
// has ended. Main thread only.
#pragma once

#include <functional>

namespace quenzo {

struct PlayAds {
    class Interstitial {
    public:
        // At game over, with the results up.
        virtual void ShowInterstitialAd() = 0;

    protected:
        ~Interstitial() = default;
    };

    class RewardedVideo {
    public:
        // The continue's video; the continue itself comes later, through the game controller.
        virtual void ShowRewardedVideo() = 0;

    protected:
        ~RewardedVideo() = default;
    };

    std::function<Interstitial*()> interstitial;
    std::function<RewardedVideo*()> rewardedVideo;
};

}  // namespace quenzo

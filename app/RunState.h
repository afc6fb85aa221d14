// RunState: the game's figures for the trace's last line ("state").
//
// The runner asks RunHooks::state for it once, when the run ends; before the game is wired in,
// every figure reads zero.
#pragma once

#include <string>

namespace quenzo {

struct RunState {
    int score = 0;
    int best = 0;
    bool gameOver = false;
    int ringsPlaced = 0;
    // The results panel as the player sees it: shown or not, and its two score labels.
    bool resultsShown = false;
    std::string highScoreText;
    std::string scoreText;
    // What ended the game last: the rule ("top", "floor", "rest"; empty while never lost), the
    // ring it saw and whether that was the ring in play.
    std::string lossCause;
    std::string lossRing;
    bool lossRingInPlay = false;
    // The continue offer's promotion pop-up: on show or not, and the title of the game it shows.
    bool promotionShown = false;
    std::string promotionTitle;
};

}  // namespace quenzo

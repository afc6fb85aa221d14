// RunState: the game's figures for the trace's last line ("state").
//
// The runner asks RunHooks::state for it once, when the run ends; before the game is wired in,
// every figure reads zero.
#pragma once

namespace quenzo {

struct RunState {
    int score = 0;
    int best = 0;
    bool gameOver = false;
    int ringsPlaced = 0;
};

}  // namespace quenzo

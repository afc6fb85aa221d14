// RunHooks: where the runner reaches into the game and the host services.
//
// The runner and the script player know the command line, not the game: whatever serves a
// command (the autoplay bot, the host's home-key flag, the reachability override) or the final
// state line is connected here by the app's set-up code, which may include game code. A hook
// left empty means that part is not in this build: the runner logs a warning when a command
// needs it. Main thread only.
#pragma once

#include "app/RunState.h"

#include <functional>

namespace quenzo {

struct RunHooks {
    // The game's figures at the end of the run; empty: all zero.
    std::function<RunState()> state;
    // `--autoplay` at start and `autoplay on|off`: switch the bot.
    std::function<void(bool on)> autoplay;
    // `home`: set the host's "left with the home key" flag (focus off and pause on follow).
    std::function<void()> homeKey;
    // `network on|off`: override what the reachability check reports.
    std::function<void(bool reachable)> network;
};

}  // namespace quenzo

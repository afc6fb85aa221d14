// GameHooks: connects the game to the runner's hooks.
//
// The app calls connectGame once, after the engine and the preferences store are set up: it
// installs the autoplay bot as a frame pump (on from the start with `--autoplay`, switched by the
// script's `autoplay on|off`) and the provider of the trace's final state line. The returned
// object owns the bot and its pump and must outlive the run. Main thread only.
#pragma once

#include "app/AutoplayBot.h"
#include "app/RunHooks.h"
#include "app/RunState.h"
#include "engine/core/HookList.h"

#include <memory>

namespace quenzo {

struct Options;

// The game's figures now: score, best score, game over, rings spawned.
RunState currentGameState(engine::World& world);

struct ConnectedGame {
    std::unique_ptr<AutoplayBot> bot;
    engine::Subscription botPump;
};

ConnectedGame connectGame(engine::Engine& engine, RunHooks& hooks, const Options& options);

}  // namespace quenzo

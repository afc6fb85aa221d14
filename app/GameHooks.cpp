/*
 * Copies the figures of the live game objects into a plain RunState, and ties the autoplay bot to
 * the engine and the runner's hooks. The hooks hold a pointer to the bot and a reference to the
 * engine, so both must still exist whenever a hook is called.
 */
#include "app/GameHooks.h"

#include "app/Options.h"
#include "crosspromo/StreamVideo.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "platform/PreferenceStore.h"

namespace quenzo {

RunState currentGameState(engine::World& world) {
    RunState state;
    state.best = world.services().get<PreferenceStore>().getInt("BestScoreBuilding");
    // Any of these objects may be absent, for instance before its scene is loaded. The fields it
    // would fill then keep RunState's defaults.
    if (const GameManager* game = GameManager::gameManagerInstance.get()) {
        state.score = game->score;
        state.gameOver = game->isGameOver;
        state.ringsPlaced = game->count;
        state.lossCause = game->loss.cause;
        state.lossRing = game->loss.ring;
        state.lossRingInPlay = game->loss.ringInPlay;
        const engine::SceneObject* panel = game->GameOverPanel.get();
        state.resultsShown = panel != nullptr && panel->activeInHierarchy();
        if (const engine::Text* best = game->BestScoreText.get()) {
            state.highScoreText = best->text();
        }
        if (const engine::Text* current = game->CurrentScoreText.get()) {
            state.scoreText = current->text();
        }
    }
    if (const StreamVideo* popup = StreamVideo::instance.get()) {
        const engine::Button* promote = popup->VideoPromoButton.get();
        state.promotionShown = promote != nullptr && promote->sceneObject().activeInHierarchy();
        if (const engine::Text* title = popup->GameTitle.get()) {
            state.promotionTitle = title->text();
        }
    }
    return state;
}

ConnectedGame connectGame(engine::Engine& engine, RunHooks& hooks, const Options& options) {
    // A given sigma wins over botErrorSeconds, even a sigma of 0.
    const AutoplayBot::Timing timing =
        options.botSigmaSeconds
            ? AutoplayBot::Timing{AutoplayBot::Timing::Spread::Gaussian, *options.botSigmaSeconds}
            : AutoplayBot::Timing{AutoplayBot::Timing::Spread::Uniform, options.botErrorSeconds};
    auto bot = std::make_unique<AutoplayBot>(engine, timing, options.seed.value_or(1));
    bot->setEnabled(options.autoplay);
    // The raw pointer stays good when the unique_ptr is moved into the result, since the bot
    // itself does not move.
    AutoplayBot* driver = bot.get();
    // The pump is installed even with autoplay off, so the hook can switch the bot on in mid-run.
    engine::Subscription pump = engine.addFramePump([driver] { driver->pump(); });
    hooks.autoplay = [driver](bool on) { driver->setEnabled(on); };
    hooks.state = [&engine] { return currentGameState(engine); };
    return {std::move(bot), std::move(pump)};
}

}  // namespace quenzo

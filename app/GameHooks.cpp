#include "app/GameHooks.h"

#include "app/Options.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "platform/PreferenceStore.h"
#include "platform/Preferences.h"

namespace quenzo {

RunState currentGameState() {
    RunState state;
    state.best = Preferences::store().getInt("BestScoreBuilding");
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
    return state;
}

std::unique_ptr<AutoplayBot> connectGame(engine::Engine& engine, RunHooks& hooks,
                                         const Options& options) {
    auto bot = std::make_unique<AutoplayBot>(engine, options.botErrorSeconds);
    bot->setEnabled(options.autoplay);
    AutoplayBot* driver = bot.get();
    engine.addFramePump([driver] { driver->pump(); });
    hooks.autoplay = [driver](bool on) { driver->setEnabled(on); };
    hooks.state = currentGameState;
    return bot;
}

}  // namespace quenzo

// How the play view answers the game: the results ease in while already taking clicks, the
// score pops on a landing, and the best score stands small under it.
#include "GameSceneFixture.h"

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "frontend/PanelEntrance.h"

namespace quenzo {
namespace {

TEST_F(GameScene, ResultsFadeAndGrowInOverFourTenthsWhileTheirButtonsAlreadyWork) {
    store.setInt("BestScoreBuilding", 7);
    startAiming();
    EXPECT_EQ(engine.find("bestDuringPlayText")->getComponent<engine::Text>()->text(),
              "High Score : 7");
    game().GameOver();
    engine::SceneObject& results = *game().GameOverPanel.get();
    auto& group = *results.getComponent<engine::CanvasGroup>();
    engine::SceneObject& card = *engine.find("GameOverCard");
    EXPECT_TRUE(results.activeInHierarchy());
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_LT(card.transform().localScale().x, 0.9f);

    engine.frame(frame);
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    runSeconds(0.2);
    EXPECT_LT(group.alpha, 1.0f);
    runSeconds(0.25);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_FLOAT_EQ(card.transform().localScale().x, 1.0f);

    // A second showing eases in again.
    results.setActive(false);
    results.setActive(true);
    EXPECT_EQ(group.alpha, 0.0f);
    engine.find("CloseGameOver1")->getComponent<engine::Button>()->click();
    runSeconds(0.2);
    EXPECT_EQ(engine.scenes().activeSceneName(), "FirstScene");
}

TEST_F(GameScene, ScorePopsOnALandingAndSettles) {
    startAiming();
    engine::SceneObject& score = *engine.find("scoreText");
    EXPECT_FLOAT_EQ(score.transform().localScale().x, 1.0f);
    land();
    engine.frame(frame);
    EXPECT_GT(score.transform().localScale().x, 1.15f);
    runSeconds(0.4);
    EXPECT_FLOAT_EQ(score.transform().localScale().x, 1.0f);
}

}  // namespace
}  // namespace quenzo

// More_Games: the menu's modal panels (more games, info, rate us) over a shared dark backdrop,
// the back key, and leaving the game.
//
// Opens and closes the panels with short timed sequences (0.5 s, in game time) and the panels'
// "GameOverPanelIN"/"GameOverPanelOut" animations. In the menu (scene index 0) one back press
// closes one panel, the more-games panel first, then the info panel, then the rate-us panel;
// with nothing of theirs open, an open settings panel closes, and with nothing open at all the
// more-games panel opens. The back key never quits by itself: only
// MoreClose (which ends the process at once, its preferences committed) and QuitApplication
// (through the quit plug-in, which ends the run cleanly) do. Other Parts reach the backdrop
// through `instance`, the controller started last. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class Animator;
class SceneObject;
}  // namespace engine

class Play;

class More_Games : public engine::Component {
public:
    // The controller started last, in any scene.
    static engine::Ref<More_Games> instance;

    // ---- Set by the scene -------------------------------------------------------------------
    engine::Ref<engine::SceneObject> MoreGamesPanel;
    // Behind any open panel; the settings panel uses it too.
    engine::Ref<engine::SceneObject> BlackTransferentPanel;
    engine::Ref<engine::SceneObject> infoPanel;
    engine::Ref<engine::SceneObject> rateUsPanel;
    // The menu's buttons, whose settings panel the back key closes when it is the top panel.
    engine::Ref<Play> menuButtons;

    // ---- Looked up at start (menu only) ------------------------------------------------------
    engine::Ref<engine::Animator> infoAnim;
    engine::Ref<engine::Animator> rateAnim;

    // ---- Buttons ----------------------------------------------------------------------------
    void InfoPanelAcive();
    void InfoPanelInActive();
    void CloseRateUsPanel();
    // In the menu only: closes the more-games panel.
    void MoreOk();
    void OnMoreClicked();
    // Starts closing the more-games panel, then ends the process at once.
    void MoreClose();
    // Ends the application through the quit plug-in.
    void QuitApplication();

    // ---- Sequences --------------------------------------------------------------------------
    engine::Routine MorePanelActive();
    engine::Routine MorePanelInactive();
    engine::Routine InfoPanelActive();
    engine::Routine InfoPanelInactive();
    engine::Routine RateUsPanelInActive();

protected:
    void onStart() override;
    void update() override;

private:
    bool inMenu() const;
};

}  // namespace quenzo

// Play: the menu's buttons: start a round, open and close the settings panel, open the terms or
// the privacy page.
//
// Lives with the menu scene; every operation is bound to a button there. The settings panel
// shows over the panels controller's dark backdrop. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class SceneObject;
}

class Play : public engine::Component {
public:
    // Set by the scene.
    engine::Ref<engine::SceneObject> settingPanel;

    // Loads the play scene "Game".
    void PlayClick();
    void OpenSetting();
    void CloseSetting();
    // 1: the terms page; anything else: the privacy page.
    void OpenTermsAndPolicy(int n);
};

}  // namespace quenzo

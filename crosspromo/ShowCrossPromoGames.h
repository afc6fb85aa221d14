// ShowCrossPromoGames: the screen piece of the promoted-games grid.
//
// Sits on the host object of a grid (the menu's more-games panel, the results' scroll view),
// whose tag says whether it gets buttons ("gamequit", "gameover") or only refreshes the
// catalogue. Each time it is enabled it waits for the end of the frame, clears every grid button
// in the scene and has CrossPromotionAds rebuild this grid. The scene sets the template button
// (a button whose first child shows the icon and second child the caption, tagged "prototype";
// a template, never an object of the scene), the container and the loading indicator.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"

namespace quenzo {

namespace engine {
class SceneObject;
}

class ShowCrossPromoGames : public engine::Component {
public:
    engine::Template PrototypeButton;
    engine::Ref<engine::SceneObject> PrototypeContent;
    engine::Ref<engine::SceneObject> PrototypeLoading;

    engine::Routine LoadCrossPromotion();
    // Quits the application when the promotion component exists.
    void QuitApplication();

protected:
    void onEnable() override;
};

}  // namespace quenzo

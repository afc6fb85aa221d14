// PanelFadeInEffectController: fades a canvas group in whenever a watched child becomes visible.
//
// Every frame: when the child is shown and the group's alpha is exactly 1, the alpha drops to 0
// and WatchPanelFadein raises it step by step (0.01 a step up to 0.3, then 0.03; one step per
// 0.01 s, so at most one a frame) until it passes 0.99. It stops just below 1, so a child that
// stays visible does not restart the fade; hiding the child puts the alpha back to exactly 1,
// which arms the next fade. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class CanvasGroup;
class SceneObject;
}  // namespace engine

class PanelFadeInEffectController : public engine::Component {
public:
    // ---- Set by the scene -------------------------------------------------------------------
    engine::Ref<engine::CanvasGroup> canvasGrp;
    // The watched object; when left empty, child 2 of child 0 of child 0 of the group's object.
    engine::Ref<engine::SceneObject> canvasChild;

    // One step of the fade; starts the next one itself.
    engine::Routine WatchPanelFadein();

protected:
    void onStart() override;
    void update() override;
};

}  // namespace quenzo

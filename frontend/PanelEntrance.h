// PanelEntrance: a panel fades in and grows to its size each time it is shown.
//
// On the panel's object beside a CanvasGroup: every activation starts the entrance from
// transparent, with `grown` a little smaller than its size, easing out to opaque and full size
// over `seconds` of real time. The panel takes clicks from its first frame; only its look
// arrives. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class CanvasGroup;
class SceneObject;
}  // namespace engine

class PanelEntrance : public engine::Component {
public:
    float seconds = 0.4f;
    // What grows in; its scale starts at startScale.
    engine::Ref<engine::SceneObject> grown;
    float startScale = 0.85f;

    // 0 when the entrance starts, 1 once it is over.
    float progress() const;

protected:
    void onEnable() override;
    void update() override;

private:
    void show(float t);

    engine::CanvasGroup* group_ = nullptr;
    float elapsed_ = 0.0f;
};

}  // namespace quenzo

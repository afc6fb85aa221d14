// BackdropStandIn: a panel keeps its dimming when the shared backdrop has been switched off.
//
// On a shade inside a panel that also shows a shared backdrop. Its image is drawn only while
// `backdrop` is off, so the panel looks the same whether the steps that show it left the
// backdrop on (the results after a lost game) or off (the results again after the rate-us
// panel), and the two never darken the view twice. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace quenzo {

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

class BackdropStandIn : public engine::Component {
public:
    engine::Ref<engine::SceneObject> backdrop;

protected:
    void onEnable() override;
    void update() override;

private:
    void follow();
};

}  // namespace quenzo

// CanvasImageAnimate: the play scene's animated background.
//
// Rests `timer` seconds, then fades the background image's tint to a colour from `colors` over
// 5 seconds, then swaps its picture for one of `gradients` and picks the next target colour.
// Fields are scene-set; it runs from its start and every frame.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/shared/Texture.h"
#include "engine/ui/Image.h"

#include <vector>

namespace quenzo {

class CanvasImageAnimate : public engine::Component {
public:
    static constexpr float kFadeSeconds = 5.0f;

    engine::Ref<engine::Image> BgImage;         // the background whose tint and picture change
    std::vector<engine::TexturePtr> gradients;  // pictures to choose from
    std::vector<engine::Color> colors;          // tints to choose from
    float timeLeft = 2.0f;                      // seconds left in the running fade
    engine::Color targetColor;                  // where the running or next fade goes
    float timer = 5.0f;                         // seconds of rest between fades
    float count = 0.0f;                         // seconds rested so far
    bool triggerColorChange = false;            // a fade is running

protected:
    void onStart() override;
    void update() override;

private:
    void FadeStep(float dt);
    // An entry below the last one (the last is never chosen); entry 0 when there is one.
    void PickTargetColor();
};

}  // namespace quenzo

// LandingFlash: a landing is felt: the ring flashes, a light wave runs out over the stack, and
// the camera nods.
//
// Beside the controller. `look` is a flat, soft ring the size of a ring of scale 1, copied once
// the game's rings exist (see RingShadow); `camera` gets the nod. Everything runs on game time
// and eases out within a third of a second, so the next ring is aimed in a calm view. The landed
// ring's tint goes back to plain white when the flash ends. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "gameplay/PlayEvents.h"

namespace quenzo {

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

class CameraKick;

class LandingFlash : public engine::Component {
public:
    engine::Template look;
    engine::Ref<CameraKick> camera;
    float ringHalfThickness = 0.0f;  // of a ring of scale 1
    float seconds = 0.35f;
    // The ring's tint at the flash's height (above 1 brightens its texture).
    float flashBrightness = 1.7f;
    // The wave grows from the ring's size to this many times it, fading out.
    float waveGrowth = 1.8f;
    engine::Color waveColor{1.0f, 0.95f, 0.8f, 0.8f};

    // 1 right at a landing, falling to 0 as the flash ends.
    float strength() const;

protected:
    void update() override;

private:
    void start(engine::SceneObject& ring);
    void show(float strength);

    PlayEvents events_;
    engine::Ref<engine::SceneObject> wave_;
    engine::MeshRenderer* waveRenderer_ = nullptr;
    engine::Ref<engine::SceneObject> flashed_;
    float left_ = 0.0f;
    float ringScale_ = 1.0f;
};

}  // namespace quenzo

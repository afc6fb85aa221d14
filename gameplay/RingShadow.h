// RingShadow: the ring in play casts a soft shadow straight down onto the top of the stack.
//
// A depth cue: the shadow slides under the ring as it swings and darkens as the ring comes over
// the stick, so a player sees when it will fall around it. Beside the controller; `look` is a
// flat, soft ring the size of a ring of scale 1, copied once the game's rings exist (the renderer
// draws in order of creation, and a see-through mark must come after what it lies on). Shown
// while a ring is in play above the stack, hidden once it falls to the stack's top and when the
// game is over. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "gameplay/PlayEvents.h"

namespace quenzo {

namespace engine {
class MeshRenderer;
class SceneObject;
}  // namespace engine

class RingShadow : public engine::Component {
public:
    engine::Template look;
    // Half the thickness of a ring of scale 1: the stack's top lies this far over its last
    // ring's centre.
    float ringHalfThickness = 0.0f;
    // Darkest when the ring is right over the stick; gone this far off its axis.
    float darkest = 0.55f;
    float fadeDistance = 1.0f;

    // Shown this frame, and how dark.
    bool shown() const;
    float darkness() const;

protected:
    void update() override;

private:
    PlayEvents events_;
    engine::Ref<engine::SceneObject> shadow_;
    engine::MeshRenderer* renderer_ = nullptr;
};

}  // namespace quenzo

// GameScene: builds the play scene "Game".
//
// The stick with its height marker and top trigger, the three fixed rings, the two ring templates,
// the two floor planes and the floor trigger, the camera, the sounds and ring textures, the
// labels and panels of the play view, and the GameManager that ties them together. Registered
// by registerScenes; the engine calls it inside a build scope, so every field is set before any
// component runs.
#pragma once

namespace quenzo {

namespace engine {
class World;
}

// The figures the stick, rings and floor are built with; tests and the bot read them.
struct GameGeometry {
    // Stick: pivot at its base on the floor; its mesh is this tall at y scale 1.
    static constexpr float stickLocalHeight = 4.8f;
    static constexpr float stickStartScaleY = 0.5f;
    static constexpr float stickRadius = 0.2f;  // in the world (x scale 2)
    // Rings: a tube around the y axis.
    static constexpr float ringMajorRadius = 0.75f;
    static constexpr float ringMinorRadius = 0.1725f;
    // A ring whose centre is closer than this to the stick's axis falls around it untouched.
    static constexpr float landingClearance = ringMajorRadius - ringMinorRadius - stickRadius;
    // Rings shrink as the game goes on, down to this scale: the hole still clears the stick by
    // about the stick's radius, so a ring the bot aims at the axis still passes untouched.
    static constexpr float smallestRingScale = 0.7f;
};

void buildGameScene(engine::World& engine);

}  // namespace quenzo

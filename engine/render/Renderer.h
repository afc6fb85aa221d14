// Renderer: draws the scene and then the UI canvas, once per frame.
//
// The Engine calls render() in the frame's render phase, after the routines. A window run uses
// the OpenGL renderer; headless runs use none (or a null renderer). Main thread only.
#pragma once

namespace quenzo::engine {

class World;

class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(World& engine) = 0;
};

}  // namespace quenzo::engine

// CanvasStack: the world's active canvases from bottom to top, and what sits under a point.
//
// Canvases stack by sortingOrder (higher on top), equal orders in scene order (the order their
// objects were made); within a canvas, parents come before children and children in order, so
// the last thing in that order is the one on top. Nothing is kept between calls but storage:
// each call gathers the canvases of the world it is given. Used by the renderer's UI source
// (buildDrawList) and the engine's pointer phase (buttonAt). Main thread only.
#pragma once

#include "engine/core/Math.h"
#include "engine/shared/UiDrawList.h"

#include <optional>
#include <vector>

namespace quenzo::engine {

class Button;
class Canvas;
class SceneObject;
class World;

class CanvasStack {
public:
    // The world's active canvases, bottom first. Allocates only while the list grows.
    const std::vector<Canvas*>& gather(const World& world);

    // Clears `out` and fills it with every active canvas (reference pixels, y down). A canvas
    // with a negative sortingOrder is a backdrop, drawn before the 3D scene.
    void buildDrawList(const World& world, UiDrawList& out);

    // The top-most hit at this point, in fractions of the canvas ((0, 0) top-left), among
    // raycast-target graphics and buttons: the interactable button it is or lies inside, or
    // null when the hit is no button, not interactable, or nothing was hit.
    Button* buttonAt(const World& world, Vec2 canvasFraction);
    // The top-most raycast target or button at this point, whatever it is; null when none.
    SceneObject* topmostAt(const World& world, Vec2 canvasFraction);
    // The centre of an object drawn on an active canvas, in fractions of the canvas; none when
    // it is not on one (inactive, or on no canvas).
    std::optional<Vec2> centreOf(const World& world, const SceneObject& object);

    // An active canvas that keeps the input from the game (Canvas::blocksGameInput) is up.
    bool gameInputBlocked(const World& world);

private:
    struct Hit {
        SceneObject* object = nullptr;
        bool interactable = false;
    };
    Hit hitAt(const World& world, Vec2 canvasFraction);

    std::vector<Canvas*> canvases_;
};

}  // namespace quenzo::engine

// Canvas: the root of a screen UI, laid out at the 1080 x 1920 reference size.
//
// Put one on a root object; the UI objects below it (each with a RectTransform) are laid out in
// its rectangle, which always spans the whole reference canvas. The renderer scales the canvas
// to the window (see the renderer's canvas fit), so layout never depends on the window's size.
// Several canvases draw in sortingOrder (higher on top; equal orders in the order they were
// enabled); within a canvas, parents draw before children and children in order. A canvas with
// a negative sortingOrder is a backdrop: the renderer draws it before the 3D scene, so the scene
// stands in front of it (an animated background); the others draw over the scene.
//
// Each frame:
//   - the renderer's UI source calls buildDrawList(engine, list) in the render phase;
//   - pointer presses reach buttons by themselves: in the update phase the first canvas to
//     update sees the frame's pointer press (not Space's) and runs dispatchPointer with the
//     pointer position, unless a button was already clicked this frame (the script's `click`).
//     The window or a test may call dispatchPointer directly as well.
// Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiRect.h"

namespace quenzo::engine {

class Engine;

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // Read when the canvas is enabled: set it before then.
    int sortingOrder = 0;

    // The canvas rectangle in its own space (centred on the origin, y up).
    static constexpr UiRect rootRect() {
        return {-kReferenceWidth * 0.5f, -kReferenceHeight * 0.5f, kReferenceWidth,
                kReferenceHeight};
    }

    // Clears `out` and fills it with every active canvas of the engine (reference pixels, y
    // down). Allocates only while the list grows beyond what it held before.
    static void buildDrawList(Engine& engine, UiDrawList& out);

    // A press at this point, in fractions of the canvas ((0, 0) top-left): the top-most hit
    // (a raycast-target graphic or a button) decides; when it is or lies inside an interactable
    // button, that button is pressed and clicked. True when a button took the click.
    static bool dispatchPointer(Engine& engine, Vec2 canvasFraction);

    // A button was clicked in this frame; the frame's press needs no further dispatch.
    static void markPointerHandled(Engine& engine);

protected:
    void onEnable() override;
    void onDisable() override;
    void update() override;
};

}  // namespace quenzo::engine

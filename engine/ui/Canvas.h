// Canvas: the root of a screen UI, laid out at the 1080 x 1920 reference size.
//
// Put one on a root object; the UI objects below it (each with a RectTransform) are laid out in
// its rectangle, which always spans the whole reference canvas. The renderer scales the canvas
// to the window (see the renderer's canvas fit), so layout never depends on the window's size.
// Several canvases stack by sortingOrder (higher on top; equal orders in scene order, the order
// their objects were made); within a canvas, parents draw before children and children in
// order (see CanvasStack). A canvas with a negative sortingOrder is a backdrop: the renderer
// draws it before the 3D scene, so the scene stands in front of it (an animated background);
// the others draw over the scene. Pointer presses reach buttons through the engine's pointer
// phase (PointerDispatch), not through the canvas. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace quenzo::engine {

class Canvas : public Component {
public:
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // Read every frame.
    int sortingOrder = 0;
    // While it is active the game under it gets no press and no key (a full-screen layer the
    // player is in instead, such as an ad); its own buttons still take the pointer.
    bool blocksGameInput = false;

    // The canvas rectangle in its own space (centred on the origin, y up).
    static constexpr UiRect rootRect() {
        return {-kReferenceWidth * 0.5f, -kReferenceHeight * 0.5f, kReferenceWidth,
                kReferenceHeight};
    }
};

}  // namespace quenzo::engine

// RectTransform: the rectangle a UI object occupies, anchored to its parent's.
//
// A component beside the object's Transform. Units are canvas reference pixels with y up and
// (0, 0) at the parent's bottom-left for anchors: anchorMin/anchorMax are fractions of the
// parent's rectangle, sizeDelta is added to the anchored span, anchoredPosition moves the pivot
// away from its anchor point, and the pivot (fractions of the own rectangle) is the origin of the
// object's space and the centre of its rotation and scale. The Transform's rotation and scale
// apply on screen; its position is not used for UI objects. A Canvas's own object always spans
// the whole canvas. Scene builders and layout groups set the fields; the Canvas reads them every
// frame. Main thread only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRect.h"

namespace quenzo::engine {

class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    // Fills the parent: anchors at its corners, no size offset, centred.
    void stretchToParent();
    // Fixed size centred on the parent's anchor point `anchor`.
    void place(Vec2 anchor, Vec2 position, Vec2 size);

    // The rectangle in the object's own space (the pivot at the origin), through the parents.
    UiRect rect() const;
    // The same for a given parent rectangle (parent's own space); the Canvas's walk uses these.
    UiRect rectIn(const UiRect& parentRect) const;
    // Where the pivot sits in the parent's own space.
    Vec2 pivotPositionIn(const UiRect& parentRect) const;

private:
    UiRect parentRect() const;
};

}  // namespace quenzo::engine

/*
 * Computes rectangles on demand and caches none. rect() needs the parent's rectangle, and
 * parentRect() calls rect() on the nearest ancestor that has one, so the calls climb until a
 * Canvas supplies the root rectangle.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"

namespace quenzo::engine {

void RectTransform::stretchToParent() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    pivot = {0.5f, 0.5f};
    anchoredPosition = {};
    sizeDelta = {};
}

void RectTransform::place(Vec2 anchor, Vec2 position, Vec2 size) {
    anchorMin = anchor;
    anchorMax = anchor;
    anchoredPosition = position;
    sizeDelta = size;
}

UiRect RectTransform::rect() const {
    if (getComponent<Canvas>() != nullptr) {
        return Canvas::rootRect();
    }
    return rectIn(parentRect());
}

UiRect RectTransform::rectIn(const UiRect& parent) const {
    // A parent 400 wide with anchors 0 and 1 and a sizeDelta.x of -20 gives 380; a pivot of 0.5
    // then puts x at -190.
    float width = parent.width * (anchorMax.x - anchorMin.x) + sizeDelta.x;
    float height = parent.height * (anchorMax.y - anchorMin.y) + sizeDelta.y;
    return {-pivot.x * width, -pivot.y * height, width, height};
}

Vec2 RectTransform::pivotPositionIn(const UiRect& parent) const {
    // With anchors apart, the pivot's fraction also picks the point between them; with equal
    // anchors that term is zero.
    return {parent.x + parent.width * (anchorMin.x + (anchorMax.x - anchorMin.x) * pivot.x) +
                anchoredPosition.x,
            parent.y + parent.height * (anchorMin.y + (anchorMax.y - anchorMin.y) * pivot.y) +
                anchoredPosition.y};
}

UiRect RectTransform::parentRect() const {
    // Objects without a RectTransform in between pass their parent's rectangle through.
    for (SceneObject* up = sceneObject().parent(); up != nullptr; up = up->parent()) {
        if (up->getComponent<Canvas>() != nullptr) {
            return Canvas::rootRect();
        }
        if (auto* parentTransform = up->getComponent<RectTransform>()) {
            return parentTransform->rect();
        }
    }
    // With no Canvas or RectTransform above, the parent is empty and the size comes from sizeDelta
    // alone.
    return {};
}

}  // namespace quenzo::engine

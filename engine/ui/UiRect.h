// UiRect: an axis-aligned rectangle of the UI, in canvas units with y up.
//
// RectTransform reports an object's rectangle in its own space (the pivot at the origin) as one
// of these; graphics build their vertices inside it. Plain value type.
#pragma once

#include "engine/core/Math.h"

namespace quenzo::engine {

struct UiRect {
    float x = 0.0f;  // left edge
    float y = 0.0f;  // bottom edge
    float width = 0.0f;
    float height = 0.0f;

    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 size() const { return {width, height}; }
    constexpr bool contains(Vec2 point) const {
        return point.x >= x && point.x <= xMax() && point.y >= y && point.y <= yMax();
    }
    friend constexpr bool operator==(const UiRect& a, const UiRect& b) = default;
};

}  // namespace quenzo::engine

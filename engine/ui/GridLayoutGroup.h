// GridLayoutGroup: places the active children of its object in a grid of equal cells.
//
// Cells are cellSize apart by spacing, filled row by row from the top-left, inside the padding
// of the object's rectangle and aligned in it by childAlignment. The constraint fixes the column
// count, the row count (columns then follow from the child count), or leaves the columns to
// what fits the width (flexible). Children without a RectTransform are skipped. The Canvas lays
// the grid out every frame before it draws the children; layout() does it at once. Main thread.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiAlignment.h"
#include "engine/ui/UiRect.h"

namespace quenzo::engine {

class GridLayoutGroup : public Component {
public:
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    struct Padding {
        float left = 0.0f;
        float right = 0.0f;
        float top = 0.0f;
        float bottom = 0.0f;
    };

    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;  // columns or rows; at least 1
    Vec2 cellSize{100.0f, 100.0f};
    Vec2 spacing;
    Padding padding;
    UiAlignment childAlignment = UiAlignment::UpperLeft;

    // Lays the children out in the object's own rectangle.
    void layout();
    void layout(const UiRect& rect);
};

}  // namespace quenzo::engine

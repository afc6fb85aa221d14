/*
 * Counts the children that take a cell, derives columns and rows from the constraint, then writes
 * anchors, size and position into each such child's RectTransform. Both passes over the children
 * apply the same test, so the count matches the cells handed out.
 */
#include "engine/ui/GridLayoutGroup.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

namespace quenzo::engine {

namespace {
int ceilDivide(int a, int b) {
    // Rounds up for positive operands: 7 children in rows of 3 give (7 + 3 - 1) / 3 = 3 rows.
    return (a + b - 1) / b;
}
}  // namespace

void GridLayoutGroup::layout() {
    if (auto* own = getComponent<RectTransform>()) {
        layout(own->rect());
    }
}

void GridLayoutGroup::layout(const UiRect& rect) {
    int childCount = 0;
    for (Transform* child : transform().children()) {
        SceneObject& object = child->sceneObject();
        childCount += object.activeSelf() && object.getComponent<RectTransform>() ? 1 : 0;
    }
    // Also keeps the upper bound of the clamp below at 1 or more.
    if (childCount == 0) {
        return;
    }

    const int count = std::max(1, constraintCount);
    int columns = 1;
    switch (constraint) {
        case Constraint::FixedColumnCount:
            columns = count;
            break;
        case Constraint::FixedRowCount:
            columns = ceilDivide(childCount, count);
            break;
        case Constraint::Flexible: {
            const float inner = rect.width - padding.left - padding.right;
            const float step = cellSize.x + spacing.x;
            // n cells take n - 1 gaps, so one extra spacing makes the division exact: 320 wide
            // with cells of 100 and gaps of 10 gives 330.001 / 110, 3 columns. The 0.001 keeps
            // float rounding from losing a column that just fits.
            columns = step > 0.0f
                          ? static_cast<int>(std::floor((inner + spacing.x + 0.001f) / step))
                          : childCount;
            break;
        }
    }
    // Too narrow a width can give 0 columns or fewer; more columns than children would count empty
    // ones in the aligned width.
    columns = std::clamp(columns, 1, childCount);
    const int rows = ceilDivide(childCount, columns);

    const float gridWidth =
        static_cast<float>(columns) * cellSize.x + static_cast<float>(columns - 1) * spacing.x;
    const float gridHeight =
        static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    const float left =
        rect.x + padding.left +
        (rect.width - padding.left - padding.right - gridWidth) * horizontalFactor(childAlignment);
    const float top =
        rect.yMax() - padding.top -
        (rect.height - padding.top - padding.bottom - gridHeight) * verticalFactor(childAlignment);

    int index = 0;
    for (Transform* child : transform().children()) {
        SceneObject& object = child->sceneObject();
        auto* cell = object.getComponent<RectTransform>();
        if (!object.activeSelf() || cell == nullptr) {
            continue;
        }
        const float cellLeft =
            left + static_cast<float>(index % columns) * (cellSize.x + spacing.x);
        const float cellTop = top - static_cast<float>(index / columns) * (cellSize.y + spacing.y);
        // Anchored at the parent's top-left corner, so the position is relative to it.
        cell->anchorMin = {0.0f, 1.0f};
        cell->anchorMax = {0.0f, 1.0f};
        cell->sizeDelta = cellSize;
        // The position is that of the pivot: a 100 by 100 cell in the very corner with a centred
        // pivot gets (50, -50).
        cell->anchoredPosition = {cellLeft - rect.x + cellSize.x * cell->pivot.x,
                                  cellTop - rect.yMax() - cellSize.y * (1.0f - cell->pivot.y)};
        ++index;
    }
}

}  // namespace quenzo::engine

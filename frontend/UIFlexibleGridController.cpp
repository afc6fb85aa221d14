/*
 * Sizes a grid's cells from its rectangle at start. The area is divided by the constraint count,
 * adjusted as the two keep flags ask, and turned into a cell size with fixed spacing. onStart
 * checks that the rectangle and the grid are there; UpdateCellSizes uses both without checking.
 */
#include "frontend/UIFlexibleGridController.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <cmath>

namespace quenzo {

using namespace engine;

void UIFlexibleGridController::onStart() {
    if (rt == nullptr || glg == nullptr) {
        Log::error(
            "[ui] UIFlexibleGridController on '{}' found no RectTransform or no "
            "GridLayoutGroup on its object",
            SceneObjectPathName(transform()));
        return;
    }
    const UiRect area = rt->rect();
    lastWidth = area.width;
    lastHeight = area.height;
    cellAspectRatio = area.width / area.height;
    if (glg->constraint == GridLayoutGroup::Constraint::Flexible) {
        Log::warning(
            "[ui] UIFlexibleGridController on '{}': the grid layout's flexible "
            "constraint makes this component unnecessary; it may be removed",
            SceneObjectPathName(transform()));
        // Returns before sizing, so a flexible grid keeps the cell size it was given.
        return;
    }
    UpdateCellSizes();
}

void UIFlexibleGridController::UpdateCellSizes() {
    const UiRect area = rt->rect();
    // One count divides both sides, whether it counts columns or rows.
    const auto count = static_cast<float>(glg->constraintCount);
    // An area of 900 by 600 with a count of 3 gives x = 300 and y = 200; with keepAspectRatio off
    // the cell becomes 160 by 187.
    float x = area.width / count;
    float y = area.height / count;
    if (x == 0.0f || y == 0.0f) {
        Log::error("Invalid width ({:.7g}) or height ({:.7g}) at {}", x, y,
                   SceneObjectPathName(transform()));
        // A side of zero leaves the cell size and spacing as they were.
        return;
    }
    if (!keepSpacingZero) {
        x = std::trunc(x);
        y = std::trunc(y);
    }
    if (keepAspectRatio) {
        y = x * cellAspectRatio;
    }
    // Both cell sides come from y: 0.8 of it wide, 13 units short of it high.
    glg->cellSize = {y / 1.25f, y - 13.0f};
    glg->spacing = {10.0f, 10.0f};
}

std::string UIFlexibleGridController::SceneObjectPathName(const Transform& t) {
    const std::string& name = t.sceneObject().name();
    if (t.parent() == nullptr) {
        return name;
    }
    // The parent's path is built first, so names run from the root down, as in Canvas/Panel/Grid.
    return SceneObjectPathName(*t.parent()) + "/" + name;
}

}  // namespace quenzo

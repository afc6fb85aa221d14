// UIFlexibleGridController: sizes a grid's cells once, from the size of an area, at start.
//
// The scene sets the area (rt) and the grid (glg); the cells are then cut from the area's height
// divided by the grid's constraint count. Later changes of the area are not followed.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/RectTransform.h"

#include <string>

namespace quenzo {

class UIFlexibleGridController : public engine::Component {
public:
    engine::RectTransform* rt = nullptr;     // the area whose size sets the cells (scene-set)
    engine::GridLayoutGroup* glg = nullptr;  // the grid that is sized (scene-set)
    float lastWidth = 0.0f;                  // rt's width at start
    float lastHeight = 0.0f;                 // rt's height at start
    float cellAspectRatio = 0.0f;            // rt's width / height at start
    bool scaleOnlyOnStartup = true;          // sizing happens only at start in any case
    bool keepAspectRatio = false;            // cell height from the cell width
    bool keepSpacingZero = true;             // false: cut the sizes to whole numbers first

    void UpdateCellSizes();
    // "Canvas/Panel/Grid" for an object Grid under Panel under Canvas.
    static std::string SceneObjectPathName(const engine::Transform& t);

protected:
    void onStart() override;
};

}  // namespace quenzo

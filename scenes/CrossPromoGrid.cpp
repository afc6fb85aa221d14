/*
 * Builds the container, the loading line and the button template, then hands all three to a
 * ShowCrossPromoGames on the host. The template is only a recipe: its function builds a button's
 * parts under whatever root it is given, with every size derived from the cell's.
 */
#include "scenes/CrossPromoGrid.h"

#include "crosspromo/ShowCrossPromoGames.h"
#include "engine/core/SceneObject.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "scenes/SceneLook.h"

namespace quenzo {

using engine::Color;
using engine::SceneObject;
using engine::Vec2;
using engine::World;
using namespace look;

engine::Template crossPromoButton(World& engine, Vec2 cellSize) {
    // The function runs later than this call, so the cell size is captured by value; the world is
    // held by reference and must outlive the template.
    return engine::Template("CrossPromoButton", [&engine, cellSize](SceneObject& root) {
        root.setTag("prototype");
        auto& rect = root.addComponent<engine::RectTransform>();
        rect.place({0.0f, 1.0f}, {0.0f, 0.0f}, cellSize);
        engine::Image& face = addImage(root, Color::white(), rounded(cellSize, 28.0f));
        root.addComponent<engine::Button>().targetGraphic = face;

        // The icon fills the cell's top, its caption the strip below.
        const float iconSide = cellSize.y * 0.72f;
        SceneObject& icon = uiObject(engine, "Icon", root);
        // For a cell 200 high the icon is 144 on a side and centred 80 down, covering 8 to 152;
        // the caption covers 156 to 196, so the two never overlap.
        placeFromTop(icon, iconSide * 0.5f + cellSize.y * 0.04f, {iconSide, iconSide});
        // Icon and caption take no raycasts, so a press anywhere on them reaches the button's
        // face.
        addImage(icon, Color::white()).raycastTarget = false;

        SceneObject& name = uiObject(engine, "Name", root);
        placeFromTop(name, cellSize.y * 0.88f, {cellSize.x, cellSize.y * 0.2f});
        auto& caption = name.addComponent<engine::Text>();
        // In a cell 200 high the text starts at size 22 and may shrink to 15 before it is cut with
        // an ellipsis.
        caption.setFontSize(cellSize.y * 0.11f);
        // A catalogue game's name, of any length, stays inside its cell.
        caption.setFit(engine::TextFit::ShrinkThenEllipsis, cellSize.y * 0.075f);
        caption.color = kInk;
        caption.raycastTarget = false;
    });
}

ShowCrossPromoGames& addCrossPromoGrid(World& engine, SceneObject& host, std::string tag,
                                       SceneObject& area, Vec2 areaSize, Vec2 cellSize,
                                       float loadingFontSize) {
    host.setTag(std::move(tag));

    SceneObject& content = fullScreen(engine, "PrototypeContent", area);
    auto& grid = content.addComponent<engine::GridLayoutGroup>();
    grid.constraint = engine::GridLayoutGroup::Constraint::Flexible;
    grid.cellSize = cellSize;
    grid.spacing = {24.0f, 24.0f};
    grid.padding = {24.0f, 24.0f, 24.0f, 24.0f};
    grid.childAlignment = engine::UiAlignment::UpperCenter;

    // A child of the area, not of the content, so the grid does not lay it out as if it were a
    // button.
    engine::Text& loading =
        addLabel(engine, area, "PrototypeLoading", "Loading games...", loadingFontSize, kSoftInk,
                 areaSize.y * 0.5f, {areaSize.x, loadingFontSize * 1.5f});

    auto& show = host.addComponent<ShowCrossPromoGames>();
    show.PrototypeButton = crossPromoButton(engine, cellSize);
    show.PrototypeContent = content;
    show.PrototypeLoading = loading.sceneObject();
    return show;
}

}  // namespace quenzo

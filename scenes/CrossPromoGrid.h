// CrossPromoGrid: the promoted-games grid inside a panel of either scene.
//
// Puts ShowCrossPromoGames on the host (tagged as the caller says: "gamequit" on the menu's more
// games panel, "gameover" on the results), and builds under `area` the container the buttons
// go into, laid out by a grid, with a loading line shown until the first button exists. The
// button template draws the icon on a small white card with the game's name under it, in the
// menu's palette. Called from the scene builders, main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Template.h"

#include <string>

namespace quenzo {

namespace engine {
class SceneObject;
class World;
}  // namespace engine

class ShowCrossPromoGames;

// The template of one grid button: the icon first, the caption second, tagged "prototype".
engine::Template crossPromoButton(engine::World& engine, engine::Vec2 cellSize);

ShowCrossPromoGames& addCrossPromoGrid(engine::World& engine, engine::SceneObject& host,
                                       std::string tag, engine::SceneObject& area,
                                       engine::Vec2 areaSize, engine::Vec2 cellSize,
                                       float loadingFontSize);

}  // namespace quenzo

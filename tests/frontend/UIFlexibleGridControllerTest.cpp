/*
 * Checks how a grid's cell size is worked out from the measured area, and what happens when it
 * can't be. A test sets the area and the grid's constraint, runs one frame so that the controller
 * does its work, then reads the result from the grid, the controller's last size and the log. The
 * sizing table builds a small engine of its own per row, while the failure cases share a fixture
 * with a three-level object path. The inputs must be set before that first frame.
 */
#include "engine/core/Log.h"
#include "engine/runtime/Engine.h"
#include "engine/ui/Canvas.h"
#include "frontend/UIFlexibleGridController.h"

#include <gtest/gtest.h>

namespace quenzo {
namespace {

using namespace engine;

// Canvas/Panel/Grid: the panel is the measured area, the grid object carries the controller.
class FlexibleGridTest : public ::testing::Test {
protected:
    FlexibleGridTest() {
        Engine::BuildScope scope(engine);
        SceneObject& canvas = engine.createObject("Canvas");
        canvas.addComponent<Canvas>();
        SceneObject& panel = engine.createObject("Panel", &canvas);
        area = &panel.addComponent<RectTransform>();
        SceneObject& gridObject = engine.createObject("Grid", &panel);
        gridObject.addComponent<RectTransform>();
        grid = &gridObject.addComponent<GridLayoutGroup>();
        grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid->constraintCount = 3;
        // Cell size and spacing get odd values that no sizing here would produce, so a test can
        // tell that the grid was left untouched.
        grid->cellSize = {1, 2};
        grid->spacing = {3, 4};
        controller = &gridObject.addComponent<UIFlexibleGridController>();
        // The measured area is the parent panel, not the grid's own rectangle.
        controller->rt = area;
        controller->glg = grid;
    }

    void start(Vec2 size) {
        area->sizeDelta = size;
        // The failure tests provoke errors on purpose, so the console is silenced for the frame;
        // the capture still receives them.
        Log::setConsoleEnabled(false);
        engine.frame(1.0 / 60);
        Log::setConsoleEnabled(true);
    }

    // Declared before the engine, so it is built first and destroyed last and listens for the
    // engine's whole life.
    LogCapture log;
    Engine engine;
    RectTransform* area = nullptr;
    GridLayoutGroup* grid = nullptr;
    UIFlexibleGridController* controller = nullptr;
};

TEST(FlexibleGrid, CellsComeFromTheAreaHeightInEachSizing) {
    struct Case {
        const char* what;
        Vec2 area;
        bool keepAspectRatio;
        bool keepSpacingZero;
        Vec2 cell;
    };
    // The expected cells share one pattern, 0.8h wide and h - 13 high. For 900 over three, h is
    // 300 and gives 240 by 287; keeping the ratio brings h down to 133.33. In the last row 700 / 3
    // is made whole first: 233 gives 186.4 by 220.
    const Case cases[] = {
        {"default settings", {600, 900}, false, true, {240, 287}},
        {"keeping the aspect ratio", {600, 900}, true, true, {106.6667f, 120.3333f}},
        {"whole numbers first", {500, 700}, false, false, {186.4f, 220}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        SceneObject& area = engine.createObject("Area");
        auto& rect = area.addComponent<RectTransform>();
        rect.sizeDelta = c.area;
        auto& grid = area.addComponent<GridLayoutGroup>();
        grid.constraint = GridLayoutGroup::Constraint::FixedColumnCount;
        grid.constraintCount = 3;
        auto& sizer = area.addComponent<UIFlexibleGridController>();
        sizer.rt = &rect;
        sizer.glg = &grid;
        sizer.keepAspectRatio = c.keepAspectRatio;
        sizer.keepSpacingZero = c.keepSpacingZero;
        engine.frame(1.0 / 60);
        EXPECT_NEAR(grid.cellSize.x, c.cell.x, 1e-3f);
        EXPECT_NEAR(grid.cellSize.y, c.cell.y, 1e-3f);
        // The spacing comes out as 10 by 10 in every row, whatever keepSpacingZero says.
        EXPECT_EQ(grid.spacing, (Vec2{10, 10}));
        EXPECT_FLOAT_EQ(sizer.lastWidth, c.area.x);
        EXPECT_FLOAT_EQ(sizer.lastHeight, c.area.y);
    }
}

TEST_F(FlexibleGridTest, AZeroHeightAreaLogsTheObjectPathAndChangesNothing) {
    start({600, 0});
    // The message holds the size per column: 600 over three columns is 200, and a height of 0
    // stays 0.
    EXPECT_TRUE(
        log.contains(LogLevel::Error, "Invalid width (200) or height (0) at Canvas/Panel/Grid"));
    EXPECT_EQ(grid->cellSize, (Vec2{1, 2}));
    EXPECT_EQ(grid->spacing, (Vec2{3, 4}));
}

TEST_F(FlexibleGridTest, AFlexibleGridOnlyGetsAWarning) {
    grid->constraint = GridLayoutGroup::Constraint::Flexible;
    start({600, 900});
    EXPECT_TRUE(log.contains(LogLevel::Warning, "unnecessary"));
    EXPECT_EQ(grid->cellSize, (Vec2{1, 2}));
    // The area's size is recorded even though the cells are left alone.
    EXPECT_FLOAT_EQ(controller->lastWidth, 600.0f);
}

TEST_F(FlexibleGridTest, AMissingGridIsAnErrorNamingTheComponent) {
    controller->glg = nullptr;
    start({600, 900});
    EXPECT_TRUE(log.contains(LogLevel::Error, "UIFlexibleGridController on 'Canvas/Panel/Grid'"));
    // Still 0: with no grid the controller stops before it records the area's size.
    EXPECT_EQ(controller->lastWidth, 0.0f);
}

}  // namespace
}  // namespace quenzo

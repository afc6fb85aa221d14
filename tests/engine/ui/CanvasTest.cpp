/*
 * Checks the canvas UI from layout to pointer: where rectangles land, what graphics put in the
 * draw list, how a grid and a text arrange their content, and which button a point reaches. A test
 * builds objects in a UiTestScene, sets their components, then reads the result of scene.draw() or
 * asks the component or a CanvasStack directly. Two directions of y meet here: anchors and offsets
 * have y up, while the draw list and pointer points have y down on a 1080 x 1920 canvas. A quad's
 * vertices run clockwise from its top left, so vertices 0 and 2 are opposite corners.
 */
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

namespace quenzo::engine {
namespace {

// Compares each axis within a thousandth of a pixel, since anchoring and scaling are float
// arithmetic. A failure is reported at these lines, so callers that loop over cases name the case
// with SCOPED_TRACE.
void expectNear(Vec2 actual, Vec2 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
}

TEST(UiRectTransform, AnchorsPivotAndOffsetsPlaceTheRectangleInCanvasPixels) {
    struct Case {
        const char* what;
        // The inputs have y up. Anchors are fractions of the parent, and the size is added to the
        // span between them: in "stretched with margins" the span is 1080 x 1920, so {-40, -60}
        // leaves 1040 x 1860, centred, with edges at 20 and 1060 across and 30 and 1890 down.
        Vec2 anchorMin, anchorMax, pivot, position, size;
        Vec2 topLeft, bottomRight;  // in the draw list: y down from the canvas top
    };
    // The bottom strip, traced: its anchors lie on the parent's bottom edge, the pivot's y of 0
    // puts its lower edge 100 up, and the height of 200 puts its upper edge 300 up. Measured down
    // from the top of 1920 that is 1620 to 1820.
    const Case cases[] = {
        {"centred",
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0.5f, 0.5f},
         {0, 0},
         {200, 100},
         {440, 910},
         {640, 1010}},
        {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}, {10, 20}, {110, 70}},
        {"stretched with margins",
         {0, 0},
         {1, 1},
         {0.5f, 0.5f},
         {0, 0},
         {-40, -60},
         {20, 30},
         {1060, 1890}},
        {"bottom strip", {0, 0}, {1, 0}, {0.5f, 0}, {0, 100}, {0, 200}, {0, 1620}, {1080, 1820}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiTestScene scene;
        SceneObject& object = scene.engine.createObject("panel", &scene.canvasObject);
        auto& rect = object.addComponent<RectTransform>();
        rect.anchorMin = c.anchorMin;
        rect.anchorMax = c.anchorMax;
        rect.pivot = c.pivot;
        rect.anchoredPosition = c.position;
        rect.sizeDelta = c.size;
        object.addComponent<Image>();
        UiDrawList list = scene.draw();
        // Stops the test when the quad is missing, because the lines below index into it.
        ASSERT_EQ(list.vertices.size(), 4u);
        expectNear(list.vertices[0].position, c.topLeft);
        expectNear(list.vertices[2].position, c.bottomRight);
    }
}

TEST(UiRectTransform, NestedRectanglesFollowTheirParentsAndItsScale) {
    UiTestScene scene;
    SceneObject& panel = scene.add("panel", {400, 400}, {0.5f, 0.5f}, {100, 0});
    // Half scale shrinks the 400 unit panel to 200 pixels around its centre at (640, 960).
    panel.transform().setLocalScale({0.5f, 0.5f, 1});
    SceneObject& child = scene.add("child", {100, 100}, {1, 1}, {-50, -50}, &panel);
    child.addComponent<Image>();
    // The rectangle stays in the child's own unscaled units around its pivot; the parent's scale
    // shows only in the draw list.
    EXPECT_EQ(child.getComponent<RectTransform>()->rect(), (UiRect{-50, -50, 100, 100}));
    // The child's centre lies 150 right of and above the panel's, which is 75 pixels after
    // scaling. It is therefore drawn around (715, 885) with a half size of 25, giving 690 to 740
    // across and 860 to 910 down.
    UiDrawList list = scene.draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    // The panel spans 540..740 on screen at half scale; the child fills its top-right quarter.
    expectNear(list.vertices[0].position, {690, 860});
    expectNear(list.vertices[2].position, {740, 910});
}

// Drawing twice without a change builds the vertices once. A plain write to a public field, on the
// image or on the RectTransform beside it, must be noticed by the next draw without any setter
// call.
TEST(UiGraphic, RebuildsOnlyWhenSomethingChanged) {
    UiTestScene scene;
    auto& image = scene.add("image", {100, 100}).addComponent<Image>();
    scene.draw();
    scene.draw();
    EXPECT_EQ(image.buildCount(), 1u);
    image.color = {1, 0, 0, 1};
    UiDrawList list = scene.draw();
    EXPECT_EQ(image.buildCount(), 2u);
    EXPECT_EQ(list.vertices[0].g, 0);
    image.getComponent<RectTransform>()->sizeDelta = {50, 50};
    scene.draw();
    EXPECT_EQ(image.buildCount(), 3u);
}

TEST(UiCanvasGroup, AlphaMultipliesEverythingUnderIt) {
    UiTestScene scene;
    SceneObject& panel = scene.add("panel", {500, 500});
    panel.addComponent<CanvasGroup>().alpha = 0.5f;
    auto& inner = scene.add("inner", {100, 100}, {0.5f, 0.5f}, {}, &panel);
    inner.addComponent<CanvasGroup>().alpha = 0.5f;
    // Nested groups multiply with each other and with the graphic: 0.8 x 0.5 x 0.5 = 0.2, and 0.2
    // x 255 = 51. Only alpha is scaled, so red keeps its 255.
    inner.addComponent<Image>().color = {1, 1, 1, 0.8f};
    UiDrawList list = scene.draw();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_EQ(list.vertices[0].a, 51);  // 204 * 0.25
    EXPECT_EQ(list.vertices[0].r, 255);
}

// Neighbouring quads with the same texture merge: a and b, both without one, give a command of 8
// vertices. The textured c starts a new command at vertex 8, and the inactive object adds nothing,
// which leaves 12 vertices in total.
TEST(UiDrawList, QuadsOfOneTextureShareACommandInDrawOrder) {
    UiTestScene scene;
    auto texture = std::make_shared<Texture>("t", 1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    scene.add("a", {10, 10}).addComponent<Image>();
    scene.add("b", {10, 10}).addComponent<Image>();
    scene.add("c", {10, 10}).addComponent<Image>().setTexture(texture);
    SceneObject& hidden = scene.add("hidden", {10, 10});
    hidden.addComponent<Image>();
    hidden.setActive(false);
    UiDrawList list = scene.draw();
    ASSERT_EQ(list.commands.size(), 2u);
    EXPECT_EQ(list.commands[0].texture, nullptr);
    EXPECT_EQ(list.commands[0].vertexCount, 8u);
    EXPECT_EQ(list.commands[1].texture, texture.get());
    EXPECT_EQ(list.commands[1].firstVertex, 8u);
    EXPECT_EQ(list.vertices.size(), 12u);
}

TEST(UiDrawList, BackdropCanvasesComeFirstAndNeverShareACommandWithTheRest) {
    UiTestScene scene;
    // Made first and still drawn last, because the backdrop's negative sorting order goes before
    // it.
    scene.add("front", {10, 10}).addComponent<Image>();
    SceneObject& backdrop = scene.engine.createObject("Backdrop");
    // The order counts from when the canvas is enabled.
    backdrop.setActive(false);
    backdrop.addComponent<RectTransform>();
    backdrop.addComponent<Canvas>().sortingOrder = -1;
    scene.add("behind", {10, 10}, {0.5f, 0.5f}, {}, &backdrop).addComponent<Image>();
    backdrop.setActive(true);
    UiDrawList list = scene.draw();
    // Neither image has a texture, so only the border between under the scene and over it keeps
    // them in separate commands. underSceneCommands is the number of leading commands that belong
    // below the scene.
    ASSERT_EQ(list.commands.size(), 2u) << "same texture, but one is under the scene";
    EXPECT_EQ(list.underSceneCommands, 1u);
    EXPECT_EQ(list.commands[0].firstVertex, 0u);
    EXPECT_EQ(list.commands[1].firstVertex, 4u);

    backdrop.setActive(false);
    EXPECT_EQ(scene.draw().underSceneCommands, 0u) << "without a backdrop everything is on top";
}

// One 200 x 100 button in the middle of the canvas, covering 440 to 640 across and 910 to 1010
// down. Each test gets a fresh fixture, so changes to the button or its canvas do not reach the
// next test.
class UiButtonTest : public ::testing::Test {
protected:
    UiButtonTest() {
        SceneObject& object = scene.add("Play", {200, 100}, {0.5f, 0.5f}, {0, 0});
        object.addComponent<Image>();
        button = &object.addComponent<Button>();
        // Counts clicks in the fixture; a test that removes all click actions also removes this
        // counter.
        button->addClickAction([this] { ++clicks; });
    }

    // Canvas fractions of a canvas point (y down).
    static Vec2 at(float x, float y) { return {x / 1080.0f, y / 1920.0f}; }

    UiTestScene scene;
    CanvasStack stack;
    Button* button = nullptr;
    int clicks = 0;
};

// The second point lies 5 pixels inside the top-left corner; the last two lie 5 pixels beyond the
// left and the bottom edge.
TEST_F(UiButtonTest, APointInsideFindsItAndOneOutsideDoesNot) {
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), button);
    EXPECT_EQ(stack.buttonAt(scene.engine, at(445, 915)), button);
    EXPECT_EQ(stack.buttonAt(scene.engine, at(435, 960)), nullptr);
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 1015)), nullptr);
}

// A graphic without a button still takes the pointer when it lies on top, so the full-screen image
// hides the button. Clearing raycastTarget lets the pointer through while the image stays in the
// scene.
TEST_F(UiButtonTest, TopmostGraphicTakesThePointer) {
    scene.add("backdrop", {1080, 1920}).addComponent<Image>();
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), nullptr);
    scene.engine.find("backdrop")->getComponent<Image>()->raycastTarget = false;
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), button);
}

// The label is a child with the button's full size, so it lies over the tested point and must not
// hide its own parent.
TEST_F(UiButtonTest, ALabelInsideTheButtonCountsAsTheButton) {
    scene.add("label", {200, 100}, {0.5f, 0.5f}, {}, &button->sceneObject())
        .addComponent<Text>()
        .setText("Play");
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), button);
}

// Each condition is undone before the next is set, so every null result has a single cause. The
// group sits on the canvas object, which shows that a lock reaches down from an ancestor.
TEST_F(UiButtonTest, NotInteractableInactiveOrLockedByAGroupIsNoTarget) {
    button->interactable = false;
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), nullptr);
    button->interactable = true;
    auto& group = scene.canvasObject.addComponent<CanvasGroup>();
    group.interactable = false;
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), nullptr);
    group.interactable = true;
    button->sceneObject().setActive(false);
    EXPECT_EQ(stack.buttonAt(scene.engine, at(540, 960)), nullptr);
}

// The return value of release() tells whether a click happened. It needs both an earlier press and
// a release over the button, and a release outside uses the press up, so the next release over the
// button does nothing.
TEST_F(UiButtonTest, PressShowsThePressedLookAndOnlyAReleaseOverItClicks) {
    EXPECT_TRUE(button->press());
    EXPECT_TRUE(button->isPressed());
    EXPECT_EQ(button->getComponent<Image>()->stateTint(), button->pressedColor);
    EXPECT_EQ(clicks, 0) << "a press alone does not click";
    EXPECT_FALSE(button->release(Button::Release::Outside));
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getComponent<Image>()->stateTint(), button->normalColor);
    EXPECT_FALSE(button->release(Button::Release::OverButton)) << "no press, no click";
    button->press();
    EXPECT_TRUE(button->release(Button::Release::OverButton));
    EXPECT_EQ(clicks, 1);
}

// click() runs the actions directly, without passing through the pointer input. The second click()
// comes after the actions were removed, so the recorded order stays at 1, 2.
TEST_F(UiButtonTest, ClickActionsRunInOrderAndCanBeRemovedWithoutTouchingTheInput) {
    std::vector<int> order;
    button->removeAllClickActions();
    button->addClickAction([&] { order.push_back(1); });
    button->addClickAction([&] { order.push_back(2); });
    EXPECT_TRUE(button->click());
    EXPECT_FALSE(scene.engine.input().pointerPressed());
    button->removeAllClickActions();
    button->click();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(UiGridLayout, LaysActiveChildrenOutByItsConstraint) {
    struct Case {
        const char* what;
        GridLayoutGroup::Constraint constraint;
        int count;
        std::vector<Vec2> expectedCentres;  // own space of the grid, y up
    };
    using C = GridLayoutGroup::Constraint;
    // The grid's own space runs from -160 to 160 and -300 to 300. The first centre is x = -160 +
    // 10 + 50 = -100 and y = 300 - 15 - 35 = 250; the next column is 110 further right and the
    // next row 80 lower. The flexible case has 320 - 20 = 300 to fill: two cells need 210, three
    // would need 320. One row keeps all three cells even though the last passes the grid's right
    // edge.
    const Case cases[] = {
        {"two columns", C::FixedColumnCount, 2, {{-100, 250}, {10, 250}, {-100, 170}}},
        {"one row", C::FixedRowCount, 1, {{-100, 250}, {10, 250}, {120, 250}}},
        {"as many as fit 300 wide", C::Flexible, 0, {{-100, 250}, {10, 250}, {-100, 170}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UiTestScene scene;
        SceneObject& gridObject = scene.add("grid", {320, 600});
        auto& grid = gridObject.addComponent<GridLayoutGroup>();
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        grid.cellSize = {100, 70};
        grid.spacing = {10, 10};
        grid.padding = {10, 10, 15, 0};
        std::vector<RectTransform*> cells;
        for (int i = 0; i < 4; ++i) {
            cells.push_back(
                scene.add("cell", {1, 1}, {}, {}, &gridObject).getComponent<RectTransform>());
        }
        cells[1]->sceneObject().setActive(false);  // skipped: the others close up
        grid.layout();
        const UiRect gridRect = gridObject.getComponent<RectTransform>()->rect();
        // Advances only for active cells, so three expected centres serve four cells.
        std::size_t expected = 0;
        for (RectTransform* cell : cells) {
            if (!cell->sceneObject().activeSelf()) {
                continue;
            }
            Vec2 centre = cell->pivotPositionIn(gridRect);
            // The layout replaces the 1 x 1 size the cells were made with.
            EXPECT_EQ(cell->rect().size(), (Vec2{100, 70}));
            expectNear(centre, c.expectedCentres[expected++]);
        }
    }
}

TEST(UiText, BuildsFourVerticesPerCharacterInCornerOrder) {
    UiTestScene scene;
    auto& text = scene.add("label", {800, 200}).addComponent<Text>();
    text.setFontSize(96);
    text.setText("Ab c\nd");
    // Reading the vertices is enough to build them; no draw is needed first.
    const std::vector<UiVertex>& vertices = text.vertices();
    ASSERT_EQ(vertices.size(), 5u * 4u);  // the line break makes no quad
    for (std::size_t quad = 0; quad < 5; ++quad) {
        const UiVertex* v = &vertices[quad * 4];
        if (quad == 2) {
            continue;  // the space has no area
        }
        EXPECT_LT(v[0].position.x, v[1].position.x);  // top-left, top-right
        EXPECT_EQ(v[1].position.x, v[2].position.x);  // bottom-right below top-right
        EXPECT_GT(v[1].position.y, v[2].position.y);  // y up in the graphic's space
        EXPECT_EQ(v[3].position.x, v[0].position.x);  // bottom-left below top-left
        EXPECT_EQ(v[3].position.y, v[2].position.y);
        EXPECT_LT(v[0].uv.y, v[3].uv.y);  // atlas rows run downward
    }
    // The space keeps its quad, so 'd' is the fifth one and starts at vertex 16.
    EXPECT_LT(vertices[16].position.y, vertices[0].position.y);  // 'd' on the second line
    UiDrawList list = scene.draw();
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_TRUE(list.commands[0].fontAtlas);
    EXPECT_NE(list.commands[0].texture, nullptr);
}

// The rectangle runs from -500 to 500 and -150 to 150. The last quad ends with its bottom-right
// and then its bottom-left vertex, so the right edge of the text is read from the vertex before
// the last. The tolerances leave room for the gaps between the glyphs and the edges.
TEST(UiText, AlignmentPlacesTheLineInsideItsRectangle) {
    UiTestScene scene;
    auto& text = scene.add("label", {1000, 300}).addComponent<Text>();
    text.setText("Score");
    text.setAlignment(UiAlignment::UpperLeft);
    EXPECT_NEAR(text.vertices()[0].position.x, -500.0f, 10.0f);
    EXPECT_GT(text.vertices()[0].position.y, 100.0f);
    text.setAlignment(UiAlignment::LowerRight);
    EXPECT_NEAR(text.vertices().back().position.y, -150.0f, 15.0f);
    EXPECT_NEAR(text.vertices()[text.vertices().size() - 2].position.x, 500.0f, 10.0f);
}

TEST(UiText, AMissingFontFileLogsAnErrorAndDrawsWithTheDefaultFont) {
    LogCapture log;
    Log::setConsoleEnabled(false);
    {
        UiTestScene scene;
        // Replaces the font service before the text exists, so the label's first font request
        // meets the missing file.
        scene.engine.services().provide(std::make_unique<Fonts>("/nonexistent/font.ttf"));
        auto& text = scene.add("label", {100, 100}).addComponent<Text>();
        text.setText("High Score : 3");
        EXPECT_EQ(text.text(), "High Score : 3");
        EXPECT_FALSE(scene.draw().vertices.empty());
    }
    Log::setConsoleEnabled(true);
    EXPECT_TRUE(log.contains(LogLevel::Error, "[ui] cannot open font '/nonexistent/font.ttf'"));
}

}  // namespace
}  // namespace quenzo::engine

// A grid button's caption is the catalogue's game name, in any script and of any length: it is
// drawn as written and stays inside its cell.
#include "tests/crosspromo/CrossPromoFixture.h"

#include "engine/ui/Fonts.h"

#include <algorithm>

namespace quenzo {
namespace {

TEST(CrossPromoCaption, ANonLatinNameIsDrawnAsWrittenAndFittedToItsCell) {
    test::CrossPromoFixture run("https://127.0.0.1:1");
    // The literal is split after \x9C because a hex escape takes in every hex digit that follows,
    // and the `be` of `ber` would be read as part of it.
    const std::string name =
        "Tiny Harbor \xC3\x9C"
        "ber \xE6\x97\xA5\xE6\x9C\xAC";  // Über 日本
    run.cache(run.resources() / "gamespromotion.json",
              test::catalogue({test::game("com.velmor.harbor", "harbor", name)}));
    run.cache(run.icon("harbor"), test::iconBytes(5));
    run.system.setNetworkOverride(false);
    run.open();
    run.runUntil([&] { return !run.captions().empty(); });
    ASSERT_EQ(run.captions(), std::vector<std::string>{name});

    engine::SceneObject* button = run.engine.findAllWithTag("prototype").front();
    engine::SceneObject& caption = button->transform().child(1).sceneObject();
    auto& text = *caption.getComponent<engine::Text>();
    const float cellWidth = caption.getComponent<engine::RectTransform>()->rect().width;
    const engine::Font& font = *run.engine.services().get<engine::Fonts>().defaultFont();
    const std::vector<engine::UiVertex>& vertices = text.vertices();
    ASSERT_FALSE(vertices.empty());
    // x is measured from the middle of the cell, so the bounds start at 0 and the text may reach
    // half the width to either side.
    float left = 0.0f;
    float right = 0.0f;
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        left = std::min(left, vertices[i].position.x);
        right = std::max(right, vertices[i].position.x);
        // Four vertices make one character, so vertex 8 opens character 2. The name holds no
        // question mark, so a quad with that glyph's texture corner would mean a character was
        // replaced instead of drawn.
        if (i % 4 == 0) {
            EXPECT_NE(vertices[i].uv, font.glyph('?').uvTopLeft) << "character " << i / 4;
        }
    }
    EXPECT_GE(left, -cellWidth / 2 - 0.5f);
    EXPECT_LE(right, cellWidth / 2 + 0.5f);
    EXPECT_LT(text.drawnFontSize(), text.fontSize()) << "the name is wider than its cell";
}

}  // namespace
}  // namespace quenzo

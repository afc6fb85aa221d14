// Texts with characters beyond the font's baked range, and texts fitted to their rectangle.
#include "engine/ui/Fonts.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"
#include "tests/support/ParamName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quenzo::engine {
namespace {

// The literal is split after \x9C because a hex escape swallows all the hex digits behind it, and
// the b and e of "ber" are hex digits.
const std::string kName =
    "Tiny Harbor \xC3\x9C"
    "ber \xE6\x97\xA5\xE6\x9C\xAC";  // Über 日本
constexpr std::size_t kNameCharacters = 19;

// The atlas corner each quad draws from, in order.
std::vector<Vec2> quadCorners(const std::vector<UiVertex>& vertices) {
    std::vector<Vec2> corners;
    // A quad is four vertices, its top left first, so a step of four visits each quad once.
    for (std::size_t i = 0; i < vertices.size(); i += 4) {
        corners.push_back(vertices[i].uv);
    }
    return corners;
}

// The largest coverage inside a glyph's place in the atlas.
uint8_t coverageOf(const Font& font, uint32_t codepoint) {
    // Glyph corners are shares of the atlas size, so they are scaled to texels here, right and
    // bottom edges excluded. Only the fourth byte of a texel, its alpha, counts; a glyph with an
    // empty place gives 0.
    const Font::Glyph& glyph = font.glyph(codepoint);
    const Texture& atlas = *font.atlas();
    uint8_t most = 0;
    for (int y = static_cast<int>(glyph.uvTopLeft.y * atlas.height());
         y < static_cast<int>(glyph.uvBottomRight.y * atlas.height()); ++y) {
        for (int x = static_cast<int>(glyph.uvTopLeft.x * atlas.width());
             x < static_cast<int>(glyph.uvBottomRight.x * atlas.width()); ++x) {
            most = std::max(most, atlas.rgba()[(static_cast<std::size_t>(y) * atlas.width() +
                                                static_cast<std::size_t>(x)) *
                                                   4 +
                                               3]);
        }
    }
    return most;
}

TEST(UiText, CharactersBeyondTheBakedRangeComeFromTheFontOrItsFallbackNotAsQuestionMarks) {
    UiTestScene scene;
    auto& text = scene.add("caption", {3000, 200}).addComponent<Text>();
    // Then a Hangul syllable, and an Omega, which the font has itself.
    text.setText(kName + " \xED\x95\x9C \xCE\xA9");
    const Font& font = *scene.engine.services().get<Fonts>().defaultFont();

    const std::vector<Vec2> corners = quadCorners(text.vertices());
    // Spaces have quads too: 19 for the name, then space, Hangul, space and Omega make 23.
    ASSERT_EQ(corners.size(), kNameCharacters + 4);
    for (std::size_t i = 0; i < corners.size(); ++i) {
        EXPECT_NE(corners[i], font.glyph('?').uvTopLeft) << "character " << i;
    }
    // An advance alone would also pass for a blank glyph, so each character must have a texel more
    // than half covered as well.
    for (uint32_t codepoint : {0x65E5u, 0x672Cu, 0xD55Cu, 0x3A9u}) {
        EXPECT_GT(font.glyph(codepoint).advance, 0.0f) << codepoint;
        EXPECT_GT(coverageOf(font, codepoint), 128) << codepoint;
    }
    // A character no installed font has stays a question mark.
    text.setText("\xEE\x80\x80");  // U+E000, private use
    EXPECT_EQ(quadCorners(text.vertices()), std::vector<Vec2>{font.glyph('?').uvTopLeft});
}

struct Fit {
    const char* name;
    float widthShare;      // the rectangle's width, as a share of the text's natural width
    float drawnSizeShare;  // the size it is drawn at, as a share of its own
    bool endsInEllipsis;
};

void PrintTo(const Fit& fit, std::ostream* out) {
    *out << fit.name;
}

class UiTextFit : public testing::TestWithParam<Fit> {};

TEST_P(UiTextFit, ATextWiderThanItsRectangleShrinksThenEndsInAnEllipsis) {
    const Fit& fit = GetParam();
    UiTestScene scene;
    auto& probe = scene.add("probe", {100, 100}).addComponent<Text>();
    probe.setFontSize(40.0f);
    probe.setText(kName);
    // Measured at the same 40 as the caption below but with no fit set, so each case can state its
    // rectangle as a share of it.
    const float natural = probe.preferredWidth();

    const float width = natural * fit.widthShare;
    auto& text = scene.add("caption", {width, 60}).addComponent<Text>();
    text.setFontSize(40.0f);
    // 24 is the smallest size allowed, which is 24 / 40 = 0.6 of the text's own size.
    text.setFit(TextFit::ShrinkThenEllipsis, 24.0f);
    text.setText(kName);
    const std::vector<UiVertex>& vertices = text.vertices();

    EXPECT_NEAR(text.drawnFontSize(), 40.0f * fit.drawnSizeShare, 0.05f);
    // Fitting changes what is drawn, not the string the component holds.
    EXPECT_EQ(text.text(), kName);
    float left = 0.0f;
    float right = 0.0f;
    for (const UiVertex& vertex : vertices) {
        left = std::min(left, vertex.position.x);
        right = std::max(right, vertex.position.x);
    }
    // Vertex positions are relative to the rectangle's centre, so its edges lie at plus and minus
    // half the width; half a unit is left for rounding.
    EXPECT_GE(left, -width / 2 - 0.5f);
    EXPECT_LE(right, width / 2 + 0.5f);
    const Font& font = *scene.engine.services().get<Fonts>().defaultFont();
    const std::vector<Vec2> corners = quadCorners(vertices);
    ASSERT_FALSE(corners.empty());
    EXPECT_EQ(corners.back() == font.glyph(0x2026).uvTopLeft, fit.endsInEllipsis);
    if (!fit.endsInEllipsis) {
        EXPECT_EQ(corners.size(), kNameCharacters);
    }
}

// A share of 0.62 needs size 24.8, still above 24, so shrinking is enough. A share of 0.3 would
// need 12, so the size stops at 24 and the ellipsis takes over.
INSTANTIATE_TEST_SUITE_P(Widths, UiTextFit,
                         testing::Values(Fit{"roomy", 1.5f, 1.0f, false},
                                         Fit{"a little narrow", 0.8f, 0.8f, false},
                                         Fit{"just above the smallest size", 0.62f, 0.62f, false},
                                         Fit{"too narrow even then", 0.3f, 0.6f, true}),
                         quenzo::test::ParamName());

}  // namespace
}  // namespace quenzo::engine

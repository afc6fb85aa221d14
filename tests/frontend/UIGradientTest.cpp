/*
 * Checks the colour gradients laid over images and text, from the 2x3 matrix up to the finished
 * vertex colours. The matrix maps a point to a gradient position, whose y picks the mix of the two
 * colours, and that mix is multiplied into the vertex colour. Image tests go through a real image
 * and read its rebuilt quad, while text tests hand a vertex list straight to the effect. The
 * helper functions are also tested alone, where rounding and signs can be pinned down.
 */
#include "engine/runtime/Engine.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "frontend/UIGradient.h"
#include "frontend/UIGradientUtils.h"
#include "frontend/UITextCornersGradient.h"
#include "frontend/UITextGradient.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quenzo {
namespace {

using namespace engine;

// The two colours share no channel, so a vertex's red and blue values show at once which end of
// the gradient it got.
constexpr Color kRed{1, 0, 0, 1};
constexpr Color kBlue{0, 0, 1, 1};

// A white image of the given size with a gradient effect beside it.
class GradientTest : public ::testing::Test {
protected:
    // The effect sits on the same object as the image it colours. The image pointer moves to the
    // newest object, so corner() reads the graphic made last.
    template <typename Effect>
    Effect& make(Vec2 size) {
        SceneObject& object = engine.createObject("graphic");
        object.addComponent<RectTransform>().sizeDelta = size;
        image = &object.addComponent<Image>();
        return object.addComponent<Effect>();
    }

    // The vertex of the image's quad at this corner: 0 top-left, 1 top-right, 2 bottom-right,
    // 3 bottom-left.
    const UiVertex& corner(int index) {
        // Fields set after make() don't reach vertices that are already built, so a rebuild is
        // forced before reading. The reference points into the image's own vertices and should be
        // used before the next call.
        image->setVerticesDirty();
        return image->vertices()[static_cast<std::size_t>(index)];
    }

    Engine engine;
    Image* image = nullptr;
};

TEST_F(GradientTest, WhiteDefaultsLeaveColoursUnchanged) {
    make<UIGradient>({100, 100});
    image->color = {0.2f, 0.4f, 0.6f, 0.8f};
    const UiVertex& v = corner(0);
    // White multiplies by one, so these are just the image's colour times 255: 0.2 gives 51 and
    // 0.8 gives 204.
    EXPECT_EQ(v.r, 51);
    EXPECT_EQ(v.g, 102);
    EXPECT_EQ(v.b, 153);
    EXPECT_EQ(v.a, 204);
}

TEST_F(GradientTest, RunsAlongItsAngle) {
    struct Case {
        float angle;
        Color topLeft, topRight, bottomRight, bottomLeft;
    };
    // m_color1 lies at the top for angle 0, at the bottom for 180 and at the right for 90. At
    // these angles the corners fall exactly on the ends, so they carry pure colours.
    const Case cases[] = {
        {0, kRed, kRed, kBlue, kBlue},    // bottom to top
        {180, kBlue, kBlue, kRed, kRed},  // swapped ends
        {90, kBlue, kRed, kRed, kBlue},   // left to right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        auto& gradient = make<UIGradient>({200, 100});
        gradient.m_color1 = kRed;
        gradient.m_color2 = kBlue;
        gradient.m_angle = c.angle;
        const Color expected[] = {c.topLeft, c.topRight, c.bottomRight, c.bottomLeft};
        for (int i = 0; i < 4; ++i) {
            const UiVertex& v = corner(i);
            EXPECT_EQ(v.r, std::lround(expected[i].r * 255)) << "corner " << i;
            EXPECT_EQ(v.b, std::lround(expected[i].b * 255)) << "corner " << i;
        }
    }
}

TEST_F(GradientTest, TheCentreIsHalfWay) {
    SceneObject& object = engine.createObject("graphic");
    object.addComponent<RectTransform>().sizeDelta = {200, 100};
    const UiRect rect = object.getComponent<RectTransform>()->rect();
    auto matrix = UIGradientUtils::LocalPositionMatrix(rect, UIGradientUtils::RotationDir(0));
    // The rectangle is centred on the origin, so (0, 0) is its middle and reads 0.5, while its
    // lower-left corner reads 0.
    EXPECT_NEAR((matrix * Vec2{0, 0}).y, 0.5f, 1e-6f);
    EXPECT_NEAR((matrix * Vec2{rect.x, rect.y}).y, 0.0f, 1e-6f);
}

TEST(GradientUtils, AspectCorrectionTurnsTheDirectionToTheScreenAngle) {
    const UiRect wide{-200, -50, 400, 100};
    const Vec2 dir = UIGradientUtils::RotationDir(45);
    // Ignoring the ratio, equal colours follow the rectangle's diagonal: corners top-left and
    // bottom-right read the same.
    auto plain = UIGradientUtils::LocalPositionMatrix(wide, dir);
    EXPECT_NEAR((plain * Vec2{-200, 50}).y, (plain * Vec2{200, -50}).y, 1e-5f);
    // Corrected, the lines of equal colour run at 45 degrees on screen: (x, y) and (x + d, y - d)
    // read the same.
    auto corrected = UIGradientUtils::LocalPositionMatrix(
        wide, UIGradientUtils::CompensateAspectRatio(wide, dir));
    // The second point is 40 to the right of the first and 40 below it, one step along a 45-degree
    // line.
    EXPECT_NEAR((corrected * Vec2{-100, 20}).y, (corrected * Vec2{-60, -20}).y, 1e-5f);
    // The diagonal corners, equal without the correction, must now differ; otherwise the
    // correction would have done nothing.
    EXPECT_GT(std::fabs((corrected * Vec2{-200, 50}).y - (corrected * Vec2{200, -50}).y), 0.1f);
    // A zero direction has no length to scale by and must stay zero; a NaN from a division would
    // fail this comparison.
    const Vec2 none = UIGradientUtils::CompensateAspectRatio(wide, {0, 0});
    EXPECT_EQ(none, (Vec2{0, 0}));
}

TEST(GradientUtils, MultiplyRoundsHalvesToEven) {
    UiVertex vertex;
    // 127.5 goes up to 128 here and 2.5 goes down to 2 below. Together they rule out rounding
    // halves always up or always down.
    UIGradientUtils::MultiplyColor(vertex, {0.5f, 1.0f, 0.0f, 2.0f});
    EXPECT_EQ(vertex.r, 128);  // 127.5
    EXPECT_EQ(vertex.g, 255);
    EXPECT_EQ(vertex.b, 0);
    EXPECT_EQ(vertex.a, 255);  // clamped
    vertex.r = 5;              // 5 * 0.5 = 2.5
    UIGradientUtils::MultiplyColor(vertex, {0.5f, 1, 1, 1});
    EXPECT_EQ(vertex.r, 2);
}

TEST(GradientUtils, MatrixTimesVectorSubtractsTheSecondTerm) {
    UIGradientUtils::Matrix2x3 m(1, 2, 3, 4, 5, 6);
    // The first row gives 1 - 2 + 3 = 2, where a plain affine product would give 6; the second
    // adds up as usual to 15.
    EXPECT_EQ((m * Vec2{1, 1}), (Vec2{1 - 2 + 3, 4 + 5 + 6}));
}

// Two quads and a half: the corner table repeats by vertex index.
std::vector<UiVertex> whiteVertices(std::size_t count) {
    std::vector<UiVertex> vertices(count);
    for (std::size_t i = 0; i < count; ++i) {
        // The heights repeat every three vertices and the quads every four, so colours taken from
        // positions would not match the pattern expected by index.
        vertices[i].position = {static_cast<float>(i) * 37.0f, static_cast<float>(i % 3) * 11.0f};
    }
    return vertices;
}

TEST(TextGradients, EachCharacterCarriesTheWholeGradient) {
    Engine engine;
    auto& gradient = engine.createObject("label").addComponent<UITextGradient>();
    gradient.m_color1 = kRed;
    gradient.m_color2 = kBlue;
    std::vector<UiVertex> vertices = whiteVertices(10);
    // The list works on the vector itself, so the results are read back from vertices. The wide
    // rectangle has no effect on the expected colours.
    VertexList list(vertices, {0, 0, 1000, 40});
    gradient.modifyMesh(list);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        // Within each group of four, the first two are a character's top corners. Vertices 8 and 9
        // start a third group and are again top ones.
        const bool top = i % 4 < 2;
        EXPECT_EQ(vertices[i].r, top ? 255 : 0) << i;
        EXPECT_EQ(vertices[i].b, top ? 0 : 255) << i;
    }
}

TEST(TextGradients, CornersGetTheirOwnColours) {
    Engine engine;
    auto& gradient = engine.createObject("label").addComponent<UITextCornersGradient>();
    const Color corners[] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {0.5f, 0.5f, 0.5f, 1}};
    gradient.m_topLeftColor = corners[0];
    gradient.m_topRightColor = corners[1];
    gradient.m_bottomRightColor = corners[2];
    gradient.m_bottomLeftColor = corners[3];
    std::vector<UiVertex> vertices = whiteVertices(6);
    VertexList list(vertices, {});
    gradient.modifyMesh(list);
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        const Color& c = corners[i % 4];
        // nearbyint rounds halves to even by default, in line with the colour multiplication: 0.5
        // * 255 = 127.5 gives 128.
        EXPECT_EQ(vertices[i].r, std::nearbyint(c.r * 255)) << i;
        EXPECT_EQ(vertices[i].g, std::nearbyint(c.g * 255)) << i;
        EXPECT_EQ(vertices[i].b, std::nearbyint(c.b * 255)) << i;
    }
    gradient.setEnabled(false);
    std::vector<UiVertex> untouched = whiteVertices(4);
    VertexList second(untouched, {});
    gradient.modifyMesh(second);
    // Vertex 2 would take the blue bottom-right colour and lose its red, so 255 proves that the
    // disabled effect did nothing. Vertex 0 could not show this, as its corner colour keeps red at
    // 255.
    EXPECT_EQ(untouched[2].r, 255);
}

}  // namespace
}  // namespace quenzo

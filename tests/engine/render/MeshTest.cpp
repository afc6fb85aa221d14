/*
 * Checks the generated torus, cylinder, box and plane meshes. A table of makers runs each shape
 * through the same checks of counts, index range, normals, texture coordinates and winding. The
 * tests after it check each shape's own geometry against the dimensions it was asked for.
 */
#include "engine/render/Mesh.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace quenzo::engine {
namespace {

// One shape to build and the counts expected of it. The maker is a function, so the mesh is built
// inside each test and not when the table is registered.
struct MeshCase {
    const char* name;
    std::function<std::shared_ptr<const Mesh>()> make;
    std::size_t vertices;
    std::size_t indices;

    friend void PrintTo(const MeshCase& c, std::ostream* out) { *out << c.name; }
};

class MeshMakers : public ::testing::TestWithParam<MeshCase> {};

TEST_P(MeshMakers, HaveTheExpectedCountsAndOnlyValidIndices) {
    const auto mesh = GetParam().make();
    EXPECT_EQ(mesh->vertices().size(), GetParam().vertices);
    EXPECT_EQ(mesh->indices().size(), GetParam().indices);
    EXPECT_EQ(mesh->indices().size() % 3, 0u);
    for (uint32_t index : mesh->indices()) {
        // Stops at the first bad index, since a broken mesh could otherwise report thousands.
        ASSERT_LT(index, mesh->vertices().size());
    }
}

TEST_P(MeshMakers, HaveUnitNormalsAndUvsInsideTheTexture) {
    const auto mesh = GetParam().make();
    for (const MeshVertex& vertex : mesh->vertices()) {
        // The tolerance allows for float rounding in normals that come from sines and cosines.
        EXPECT_NEAR(vertex.normal.length(), 1.0f, 1e-4f);
        EXPECT_GE(vertex.uv.x, 0.0f);
        EXPECT_LE(vertex.uv.x, 1.0f);
        EXPECT_GE(vertex.uv.y, 0.0f);
        EXPECT_LE(vertex.uv.y, 1.0f);
    }
}

// The renderer culls back faces, so a triangle wound the wrong way would vanish from the screen.
TEST_P(MeshMakers, WindEveryTriangleCounterClockwiseSeenFromOutside) {
    const auto mesh = GetParam().make();
    const auto& v = mesh->vertices();
    const auto& i = mesh->indices();
    for (std::size_t t = 0; t + 2 < i.size(); t += 3) {
        const MeshVertex& a = v[i[t]];
        const MeshVertex& b = v[i[t + 1]];
        const MeshVertex& c = v[i[t + 2]];
        // With counter-clockwise corners this cross product points towards the viewer, so outside
        // it must agree with the vertex normals. Swapping two corners flips its sign.
        const Vec3 face = Vec3::cross(b.position - a.position, c.position - a.position);
        // The length is twice the triangle's area. A collapsed triangle gives a vector near zero,
        // which would fail the strict check below whatever its winding.
        if (face.length() < 1e-7f) {
            continue;  // the seams' degenerate slivers face nowhere
        }
        // The sum is not divided by three because only the sign of the dot product counts.
        const Vec3 averageNormal = a.normal + b.normal + c.normal;
        ASSERT_GT(Vec3::dot(face, averageNormal), 0.0f) << "triangle " << t / 3;
    }
}

// Closed rings repeat their first vertex at the seam, where the texture coordinate must be both 0
// and 1. The torus with 12 by 6 segments thus has 13 * 7 = 91 vertices and 72 quads of 6 indices.
// The cylinder has 2 * 11 side vertices, and 12 in each cap: a centre and 11 on the rim. The box
// has 4 vertices for each of its 6 faces, as each face needs its own normals.
INSTANTIATE_TEST_SUITE_P(
    Shapes, MeshMakers,
    ::testing::Values(MeshCase{"torus", [] { return Mesh::torus(1.0f, 0.2f, 12, 6); }, 13 * 7,
                               12 * 6 * 6},
                      MeshCase{"cylinder", [] { return Mesh::cylinder(0.5f, 2.0f, 10); },
                               2 * 11 + 2 * 12, 10 * 6 + 2 * 10 * 3},
                      MeshCase{"box",
                               [] {
                                   return Mesh::box({1, 2, 3});
                               },
                               24, 36},
                      MeshCase{"plane", [] { return Mesh::plane(4, 2); }, 4, 6}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Torus, LiesInTheXzPlaneWithinItsTwoRadii) {
    const float major = 1.5f;
    const float minor = 0.25f;
    const auto torus = Mesh::torus(major, minor);
    float widest = 0.0f;
    float narrowest = 1e9f;
    for (const MeshVertex& vertex : torus->vertices()) {
        const Vec3 p = vertex.position;
        const float fromAxis = std::hypot(p.x, p.z);
        widest = std::max(widest, fromAxis);
        narrowest = std::min(narrowest, fromAxis);
        EXPECT_LE(std::abs(p.y), minor + 1e-5f);
        // Every vertex sits on the tube: minor radius from the circle of the major radius.
        EXPECT_NEAR(std::hypot(fromAxis - major, p.y), minor, 1e-4f);
    }
    // The loop alone would accept a tube with a part missing; here the vertices must also reach
    // the outer and inner edges, at 1.75 and 1.25.
    EXPECT_NEAR(widest, major + minor, 1e-4f);
    EXPECT_NEAR(narrowest, major - minor, 1e-4f);
}

TEST(Torus, TooFewSegmentsAreRaisedToAClosedShape) {
    // Zero and a negative count are both raised to 3, the fewest that enclose an area. With the
    // seam that makes 4 * 4 vertices, and 3 * 3 quads of 6 indices.
    const auto torus = Mesh::torus(1.0f, 0.1f, 0, -2);
    EXPECT_EQ(torus->vertices().size(), 4u * 4u);
    EXPECT_EQ(torus->indices().size(), 3u * 3u * 6u);
}

TEST(Cylinder, IsUprightAndCentredLikeItsCollider) {
    const auto cylinder = Mesh::cylinder(0.5f, 3.0f);
    float top = -1e9f;
    float bottom = 1e9f;
    for (const MeshVertex& vertex : cylinder->vertices()) {
        top = std::max(top, vertex.position.y);
        bottom = std::min(bottom, vertex.position.y);
        EXPECT_LE(std::hypot(vertex.position.x, vertex.position.z), 0.5f + 1e-5f);
    }
    // A height of 3 centred on the origin reaches 1.5 each way.
    EXPECT_FLOAT_EQ(top, 1.5f);
    EXPECT_FLOAT_EQ(bottom, -1.5f);
}

TEST(Box, SpansHalfItsSizeEachWay) {
    const auto box = Mesh::box({2.0f, 4.0f, 6.0f});
    for (const MeshVertex& vertex : box->vertices()) {
        // Every vertex is a corner, so each coordinate equals half the size exactly in magnitude,
        // not merely at most that.
        EXPECT_FLOAT_EQ(std::abs(vertex.position.x), 1.0f);
        EXPECT_FLOAT_EQ(std::abs(vertex.position.y), 2.0f);
        EXPECT_FLOAT_EQ(std::abs(vertex.position.z), 3.0f);
    }
}

TEST(Plane, LiesFlatAndFacesUp) {
    const auto plane = Mesh::plane(10.0f, 4.0f);
    for (const MeshVertex& vertex : plane->vertices()) {
        EXPECT_EQ(vertex.position.y, 0.0f);
        EXPECT_EQ(vertex.normal, Vec3::up());
        EXPECT_FLOAT_EQ(std::abs(vertex.position.x), 5.0f);
        EXPECT_FLOAT_EQ(std::abs(vertex.position.z), 2.0f);
    }
}

}  // namespace
}  // namespace quenzo::engine

/*
 * Builds indexed triangle meshes for a few basic solids, centred on the origin, and hands each out
 * as a shared, read-only Mesh. Each shape fills a vertex list with position, normal and texture
 * coordinate, then an index list that refers to it by number, so the order in which vertices are
 * pushed and the index arithmetic have to change together. Vertices are repeated wherever a normal
 * or texture coordinate differs at the same point.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quenzo::engine {

namespace {

// Triangles are wound counter-clockwise seen from outside, the GL default front face, so the
// renderer can cull back faces.
void addQuad(std::vector<uint32_t>& indices, uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    // The two triangles share the diagonal from a to c, so the corners must be given in order
    // around the quad, counter-clockwise from outside.
    indices.insert(indices.end(), {a, b, c, a, c, d});
}

}  // namespace

std::shared_ptr<const Mesh> Mesh::torus(float majorRadius, float minorRadius, int rings,
                                        int sides) {
    // Fewer than three segments around a circle would enclose no volume.
    rings = std::max(rings, 3);
    sides = std::max(sides, 3);
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // One extra column and row repeat the seam with u or v = 1, so the texture wraps cleanly.
    vertices.reserve(static_cast<std::size_t>((rings + 1) * (sides + 1)));
    for (int i = 0; i <= rings; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(rings);
        const float around = u * 2.0f * kPi;
        const Vec3 outward{std::cos(around), 0.0f, std::sin(around)};
        for (int j = 0; j <= sides; ++j) {
            const float v = static_cast<float>(j) / static_cast<float>(sides);
            const float tube = v * 2.0f * kPi;
            // Outward and up are perpendicular unit vectors, so this mix has length 1 without
            // normalising.
            const Vec3 normal = outward * std::cos(tube) + Vec3::up() * std::sin(tube);
            // With radii 2 and 0.5, v = 0 lies 2.5 from the axis and v = 0.5 lies 1.5 from it, on
            // the inner side.
            vertices.push_back({outward * majorRadius + normal * minorRadius, normal, {u, v}});
        }
    }
    indices.reserve(static_cast<std::size_t>(rings * sides * 6));
    const auto stride = static_cast<uint32_t>(sides + 1);
    for (uint32_t i = 0; i < static_cast<uint32_t>(rings); ++i) {
        for (uint32_t j = 0; j < static_cast<uint32_t>(sides); ++j) {
            // Each ring holds sides + 1 vertices. With 8 sides the stride is 9, so i = 1, j = 2
            // gives here = 11 and next = 20, and the quad 11, 12, 21, 20. The repeated ring and
            // column keep the last i and j in range without wrapping.
            const uint32_t here = i * stride + j;
            const uint32_t next = here + stride;
            addQuad(indices, here, here + 1, next + 1, next);
        }
    }
    return std::make_shared<const Mesh>("Torus", std::move(vertices), std::move(indices));
}

std::shared_ptr<const Mesh> Mesh::cylinder(float radius, float height, int sides) {
    sides = std::max(sides, 3);
    const float top = height * 0.5f;
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // The side takes 2 * (sides + 1) vertices and each cap sides + 2, which adds up to this.
    vertices.reserve(static_cast<std::size_t>(4 * (sides + 1) + 2));
    indices.reserve(static_cast<std::size_t>(12 * sides));

    // The side: pairs of bottom and top vertices, the seam repeated for the texture.
    for (int i = 0; i <= sides; ++i) {
        const float u = static_cast<float>(i) / static_cast<float>(sides);
        const float angle = u * 2.0f * kPi;
        const Vec3 normal{std::cos(angle), 0.0f, std::sin(angle)};
        vertices.push_back({normal * radius + Vec3{0, -top, 0}, normal, {u, 0.0f}});
        vertices.push_back({normal * radius + Vec3{0, top, 0}, normal, {u, 1.0f}});
    }
    for (uint32_t i = 0; i < static_cast<uint32_t>(sides); ++i) {
        const uint32_t bottom = 2 * i;
        // Even indices are on the bottom rim and odd ones on the top, so a segment's quad goes up
        // one edge and down the next.
        addQuad(indices, bottom, bottom + 1, bottom + 3, bottom + 2);
    }

    // The caps: a centre and a rim each, with their own flat normals.
    for (const float y : {top, -top}) {
        const Vec3 normal{0.0f, y > 0.0f ? 1.0f : -1.0f, 0.0f};
        const auto centre = static_cast<uint32_t>(vertices.size());
        // The caps cannot reuse the side's rim vertices, whose normals point outwards rather than
        // up or down.
        vertices.push_back({{0.0f, y, 0.0f}, normal, {0.5f, 0.5f}});
        for (int i = 0; i <= sides; ++i) {
            const float angle = static_cast<float>(i) / static_cast<float>(sides) * 2.0f * kPi;
            const float c = std::cos(angle);
            const float s = std::sin(angle);
            vertices.push_back(
                {{c * radius, y, s * radius}, normal, {0.5f + 0.5f * c, 0.5f + 0.5f * s}});
        }
        for (uint32_t i = 0; i < static_cast<uint32_t>(sides); ++i) {
            const uint32_t rim = centre + 1 + i;
            // Growing angles turn from +x towards +z, which is clockwise seen from above, so the
            // top cap swaps its rim vertices and the bottom cap keeps their order.
            if (y > 0.0f) {
                indices.insert(indices.end(), {centre, rim + 1, rim});
            } else {
                indices.insert(indices.end(), {centre, rim, rim + 1});
            }
        }
    }
    return std::make_shared<const Mesh>("Cylinder", std::move(vertices), std::move(indices));
}

std::shared_ptr<const Mesh> Mesh::box(Vec3 size) {
    const Vec3 half = size * 0.5f;
    struct Face {
        Vec3 normal;
        Vec3 right;  // the face's u direction seen from outside
        Vec3 up;     // its v direction
    };
    // For each face, right cross up equals the normal; a row that broke this would be wound
    // inwards and culled.
    static constexpr std::array<Face, 6> faces{{
        {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
    }};
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;
    // Each of the 8 corners appears once for each of the three faces that meet there, with that
    // face's normal.
    vertices.reserve(24);
    indices.reserve(36);
    for (const Face& face : faces) {
        const auto first = static_cast<uint32_t>(vertices.size());
        static constexpr std::array<Vec2, 4> corners{{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
        for (const Vec2 corner : corners) {
            // Maps corner values 0 and 1 to -1 and 1 on a cube of half-size 1. For size (2, 4, 6),
            // corner (0, 0) of the +x face is (1, -1, 1) here and (1, -2, 3) once scaled.
            const Vec3 local =
                face.normal + face.right * (corner.x * 2 - 1) + face.up * (corner.y * 2 - 1);
            vertices.push_back({Vec3::scale(local, half), face.normal, corner});
        }
        addQuad(indices, first, first + 1, first + 2, first + 3);
    }
    return std::make_shared<const Mesh>("Box", std::move(vertices), std::move(indices));
}

std::shared_ptr<const Mesh> Mesh::plane(float width, float depth) {
    const float x = width * 0.5f;
    const float z = depth * 0.5f;
    const Vec3 up = Vec3::up();
    std::vector<MeshVertex> vertices{
        {{-x, 0, z}, up, {0, 0}},
        {{x, 0, z}, up, {1, 0}},
        {{x, 0, -z}, up, {1, 1}},
        {{-x, 0, -z}, up, {0, 1}},
    };
    // Counter-clockwise seen from above, so with back faces culled the plane does not show from
    // below.
    std::vector<uint32_t> indices{0, 1, 2, 0, 2, 3};
    return std::make_shared<const Mesh>("Plane", std::move(vertices), std::move(indices));
}

}  // namespace quenzo::engine

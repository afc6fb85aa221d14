// Mesh: triangles made in code (no model files), shared by renderers.
//
// The procedural makers build the shapes the game needs; sizes match the colliders of the same
// name (a torus in the xz plane around y, an upright cylinder, a box, a plane facing up).
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {

struct MeshVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
};

class Mesh {
public:
    Mesh(std::string name, std::vector<MeshVertex> vertices, std::vector<uint32_t> indices)
        : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {}

    const std::string& name() const { return name_; }
    const std::vector<MeshVertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }

    static std::shared_ptr<const Mesh> torus(float majorRadius, float minorRadius, int rings = 48,
                                             int sides = 16);
    static std::shared_ptr<const Mesh> cylinder(float radius, float height, int sides = 32);
    static std::shared_ptr<const Mesh> box(Vec3 size);
    static std::shared_ptr<const Mesh> plane(float width, float depth);

private:
    std::string name_;
    std::vector<MeshVertex> vertices_;
    std::vector<uint32_t> indices_;
};

}  // namespace quenzo::engine

// CatmullRomPath: a smooth curve through a list of points, walked at an even speed.
//
// The curve passes through every point (the ends extended by mirroring their neighbours).
// Progress 0..1 maps to distance along the curve, measured on `resolution` straight pieces per
// segment, so a tween along it moves at a steady pace. Built once when a path motion starts
// (that allocates); evaluating allocates nothing. Value type; any thread.
#pragma once

#include "engine/core/Math.h"

#include <vector>

namespace quenzo::engine {

class CatmullRomPath {
public:
    // At least one point; resolution is clamped to at least 1.
    CatmullRomPath(std::vector<Vec3> points, int resolution);

    // The point at this fraction of the path's length (clamped to 0..1).
    Vec3 at(float progress) const;
    float length() const { return lengths_.empty() ? 0.0f : lengths_.back(); }
    const std::vector<Vec3>& points() const { return points_; }

private:
    // The point at parameter t (0..1) of segment `segment` (from point segment to segment + 1).
    Vec3 onSegment(std::size_t segment, float t) const;

    std::vector<Vec3> points_;
    int resolution_;
    // Distance from the start to the end of each piece, pieces in order.
    std::vector<float> lengths_;
};

}  // namespace quenzo::engine

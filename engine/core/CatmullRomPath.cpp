/*
 * Measures the curve once in the constructor as running distances, then at() searches that table
 * to turn a share of the length into a segment and its parameter t. Both go through onSegment(),
 * so the measured curve is the one returned. The table never decreases, which the binary search
 * relies on.
 */
#include "engine/core/CatmullRomPath.h"

#include <algorithm>

namespace quenzo::engine {

CatmullRomPath::CatmullRomPath(std::vector<Vec3> points, int resolution)
    : points_(std::move(points)), resolution_(std::max(1, resolution)) {
    // With fewer than two points the table stays empty, so at() must answer those cases before it
    // computes pieces - 1.
    if (points_.size() < 2) {
        return;
    }
    const std::size_t segments = points_.size() - 1;
    lengths_.reserve(segments * static_cast<std::size_t>(resolution_));
    float total = 0.0f;
    Vec3 previous = points_.front();
    for (std::size_t segment = 0; segment < segments; ++segment) {
        for (int piece = 1; piece <= resolution_; ++piece) {
            Vec3 next =
                onSegment(segment, static_cast<float>(piece) / static_cast<float>(resolution_));
            total += Vec3::distance(previous, next);
            lengths_.push_back(total);
            previous = next;
        }
    }
}

Vec3 CatmullRomPath::at(float progress) const {
    if (points_.empty()) {
        return {};
    }
    if (points_.size() == 1) {
        return points_.front();
    }
    progress = std::clamp(progress, 0.0f, 1.0f);
    const std::size_t pieces = lengths_.size();
    std::size_t piece = 0;
    float pieceFraction = progress;
    if (length() > 0.0f) {
        const float distance = progress * length();
        // Finds the first piece that ends at or beyond the distance. With piece ends at 1, 3 and
        // 4, progress 0.5 means distance 2: piece 1, which runs from 1 to 3, at fraction 0.5.
        piece = static_cast<std::size_t>(
            std::lower_bound(lengths_.begin(), lengths_.end(), distance) - lengths_.begin());
        piece = std::min(piece, pieces - 1);
        const float start = piece == 0 ? 0.0f : lengths_[piece - 1];
        const float span = lengths_[piece] - start;
        pieceFraction = span > 0.0f ? (distance - start) / span : 0.0f;
    } else {
        // A path of no length, such as one whose points all coincide, is divided by piece count
        // instead. At progress 1 the index is capped to the last piece and the fraction comes out
        // as 1, its end.
        piece =
            std::min(static_cast<std::size_t>(progress * static_cast<float>(pieces)), pieces - 1);
        pieceFraction = progress * static_cast<float>(pieces) - static_cast<float>(piece);
    }
    const auto perSegment = static_cast<std::size_t>(resolution_);
    const std::size_t segment = piece / perSegment;
    // At resolution 10, piece 23 with fraction 0.5 is segment 2 at t = 0.35.
    const float t =
        (static_cast<float>(piece % perSegment) + pieceFraction) / static_cast<float>(resolution_);
    return onSegment(segment, t);
}

Vec3 CatmullRomPath::onSegment(std::size_t segment, float t) const {
    const Vec3& p1 = points_[segment];
    const Vec3& p2 = points_[segment + 1];
    // A missing neighbour is the other point mirrored through the end point. With just two points
    // the squared and cubed terms cancel, leaving a straight line.
    const Vec3 p0 = segment == 0 ? p1 * 2.0f - p2 : points_[segment - 1];
    const Vec3 p3 = segment + 2 < points_.size() ? points_[segment + 2] : p2 * 2.0f - p1;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (p1 * 2.0f + (p2 - p0) * t + (p0 * 2.0f - p1 * 5.0f + p2 * 4.0f - p3) * t2 +
            (p1 * 3.0f - p0 - p2 * 3.0f + p3) * t3) *
           0.5f;
}

}  // namespace quenzo::engine

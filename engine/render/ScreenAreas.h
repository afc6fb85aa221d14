// ScreenAreas: the few window rectangles that hold what the edge filter smooths.
//
// The renderer adds the window rectangle of each opaque mesh it draws. Rectangles that overlap
// or lie within `gap` pixels of each other are merged while the rectangle around both takes in
// little that neither covers (at most a quarter more), so the stack of rings becomes one area and
// the ring swinging beside it or above it another, and the filter skips the sky between them.
// Areas may overlap then; the filter reads every area's unfiltered picture, so their common part
// comes out the same from either. At most kMaxAreas are kept: past that, a new rectangle joins the
// area it grows least. No allocation.
#pragma once

#include "engine/render/EdgeFilter.h"

#include <array>
#include <cstddef>
#include <span>

namespace quenzo::engine {

class ScreenAreas {
public:
    static constexpr std::size_t kMaxAreas = 4;

    explicit ScreenAreas(float gap) : gap_(gap) {}

    void clear() { count_ = 0; }
    // A rectangle in window pixels, its edges in any fractions: left, bottom, right, top.
    void add(float left, float bottom, float right, float top);
    // The areas in whole pixels, each grown to hold the pixels its rectangles touch.
    std::span<const PixelRect> pixels();

private:
    struct Box {
        float left, bottom, right, top;
    };
    bool near(const Box& a, const Box& b) const;
    bool worthJoining(const Box& a, const Box& b) const;
    static Box joined(const Box& a, const Box& b);
    static float area(const Box& box);

    float gap_;
    std::array<Box, kMaxAreas> boxes_{};
    std::array<PixelRect, kMaxAreas> pixels_{};
    std::size_t count_ = 0;
};

}  // namespace quenzo::engine

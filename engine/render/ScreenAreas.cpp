#include "engine/render/ScreenAreas.h"

#include <algorithm>
#include <cmath>

namespace quenzo::engine {

namespace {

// Joining two rectangles may take in at most this share more than the two cover: beyond it,
// filtering them apart costs less than the empty pixels between them.
constexpr float kMostWaste = 0.25f;

}  // namespace

void ScreenAreas::add(float left, float bottom, float right, float top) {
    if (right <= left || top <= bottom) {
        return;
    }
    Box box{left, bottom, right, top};
    // Merging can bring two kept areas close, so the grown one is offered again until it
    // stays apart from all the others.
    for (std::size_t i = 0; i < count_;) {
        if (worthJoining(boxes_[i], box)) {
            box = joined(boxes_[i], box);
            boxes_[i] = boxes_[--count_];
            i = 0;
        } else {
            ++i;
        }
    }
    if (count_ < kMaxAreas) {
        boxes_[count_++] = box;
        return;
    }
    std::size_t best = 0;
    float leastGrowth = 0.0f;
    for (std::size_t i = 0; i < count_; ++i) {
        const float growth = area(joined(boxes_[i], box)) - area(boxes_[i]);
        if (i == 0 || growth < leastGrowth) {
            best = i;
            leastGrowth = growth;
        }
    }
    box = joined(boxes_[best], box);
    boxes_[best] = boxes_[--count_];
    add(box.left, box.bottom, box.right, box.top);
}

std::span<const PixelRect> ScreenAreas::pixels() {
    for (std::size_t i = 0; i < count_; ++i) {
        const Box& box = boxes_[i];
        const int left = static_cast<int>(std::floor(box.left)) - 1;
        const int bottom = static_cast<int>(std::floor(box.bottom)) - 1;
        pixels_[i] = {left, bottom, static_cast<int>(std::ceil(box.right)) + 1 - left,
                      static_cast<int>(std::ceil(box.top)) + 1 - bottom};
    }
    return {pixels_.data(), count_};
}

bool ScreenAreas::near(const Box& a, const Box& b) const {
    return a.left - gap_ <= b.right && b.left - gap_ <= a.right && a.bottom - gap_ <= b.top &&
           b.bottom - gap_ <= a.top;
}

bool ScreenAreas::worthJoining(const Box& a, const Box& b) const {
    if (!near(a, b)) {
        return false;
    }
    const Box common{std::max(a.left, b.left), std::max(a.bottom, b.bottom),
                     std::min(a.right, b.right), std::min(a.top, b.top)};
    const float overlap =
        common.right > common.left && common.top > common.bottom ? area(common) : 0.0f;
    const float covered = area(a) + area(b) - overlap;
    return area(joined(a, b)) <= covered * (1.0f + kMostWaste);
}

ScreenAreas::Box ScreenAreas::joined(const Box& a, const Box& b) {
    return {std::min(a.left, b.left), std::min(a.bottom, b.bottom), std::max(a.right, b.right),
            std::max(a.top, b.top)};
}

float ScreenAreas::area(const Box& box) {
    return (box.right - box.left) * (box.top - box.bottom);
}

}  // namespace quenzo::engine

/*
 * Each Held counts itself and its weight into a shared State and takes both out on release, so a
 * slot comes back when its holder ends.
 */
#include "crosspromo/WorkSlots.h"

#include <utility>

namespace quenzo {

WorkSlots::Held::Held(std::shared_ptr<State> state, std::uint64_t weight)
    : state_(std::move(state)), weight_(weight) {
    ++state_->held;
    state_->weight += weight_;
}

WorkSlots::Held::Held(Held&& other) noexcept
    : state_(std::move(other.state_)), weight_(other.weight_) {}

WorkSlots::Held& WorkSlots::Held::operator=(Held&& other) noexcept {
    if (this != &other) {
        release();
        state_ = std::move(other.state_);
        weight_ = other.weight_;
    }
    return *this;
}

WorkSlots::Held::~Held() {
    release();
}

void WorkSlots::Held::release() {
    if (state_) {
        --state_->held;
        state_->weight -= weight_;
        state_.reset();
    }
}

WorkSlots::WorkSlots(std::size_t atOnce, std::uint64_t capacity)
    : atOnce_(atOnce), capacity_(capacity) {}

std::optional<WorkSlots::Held> WorkSlots::tryTake(std::uint64_t weight) {
    // With nothing held, a weight over the capacity is let in too, or it would wait for ever. With
    // 2 at once, capacity 10 and 6 held, a 4 fits and a 5 does not.
    const bool fits =
        state_->held == 0 || (state_->held < atOnce_ && weight <= capacity_ - state_->weight);
    if (!fits) {
        return std::nullopt;
    }
    return Held(state_, weight);
}

}  // namespace quenzo

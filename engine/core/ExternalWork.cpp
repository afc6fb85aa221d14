/*
 * Tracks outside work in a shared atomic counter that each counted Scope raises when made and
 * lowers once when it ends.
 */
#include "engine/core/ExternalWork.h"

#include <utility>

namespace quenzo::engine {

ExternalWork::Scope::Scope(std::shared_ptr<std::atomic<int>> count) : count_(std::move(count)) {
    ++*count_;
}

ExternalWork::Scope& ExternalWork::Scope::operator=(Scope&& other) noexcept {
    if (this != &other) {
        // The piece held so far must be counted off before its pointer is replaced.
        end();
        count_ = std::move(other.count_);
    }
    return *this;
}

void ExternalWork::Scope::end() {
    if (count_) {
        --*count_;
        count_.reset();
    }
}

ExternalWork::Scope ExternalWork::begin() const {
    return Scope(count_);
}

}  // namespace quenzo::engine

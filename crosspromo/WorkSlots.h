// WorkSlots: how many pieces of one kind of work may run at once, and how much they may weigh
// together (bytes, pixels), so that a large catalogue queues its work instead of running it all.
//
// A routine asks tryTake(weight) once a frame until it is given a Held, and keeps it for as long
// as its work holds memory; dropping the Held gives its share back. A piece heavier than the
// whole capacity still runs, alone, when nothing else is held. A Held may outlive its WorkSlots.
// Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>

namespace quenzo {

class WorkSlots {
    struct State {
        std::size_t held = 0;
        std::uint64_t weight = 0;
    };

public:
    class Held {
    public:
        Held(Held&& other) noexcept;
        Held& operator=(Held&& other) noexcept;
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held();

    private:
        friend class WorkSlots;
        Held(std::shared_ptr<State> state, std::uint64_t weight);
        void release();

        std::shared_ptr<State> state_;
        std::uint64_t weight_ = 0;
    };

    explicit WorkSlots(std::size_t atOnce,
                       std::uint64_t capacity = std::numeric_limits<std::uint64_t>::max());

    // A share for work of that weight when one is free now; nothing otherwise.
    std::optional<Held> tryTake(std::uint64_t weight = 1);
    std::size_t held() const { return state_->held; }

private:
    std::size_t atOnce_;
    std::uint64_t capacity_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace quenzo

// ExternalWork: counts the work in flight outside the frame loop, so a headless run can keep to
// the wall clock while any is pending.
//
// Whatever starts such work (an HTTP transfer, a download, a video being prepared, a worker-thread
// task) takes a Scope with begin() and holds it until the work has ended; the headless runner asks
// inFlight() before each frame. Copies share one count, and a Scope keeps the count alive, so a
// worker that outlives its engine ends its Scope safely. Any thread.
#pragma once

#include <atomic>
#include <memory>

namespace quenzo::engine {

class ExternalWork {
public:
    // One piece of work, counted from begin() until it is destroyed or end() is called.
    class Scope {
    public:
        Scope() = default;
        ~Scope() { end(); }
        Scope(Scope&& other) noexcept = default;
        Scope& operator=(Scope&& other) noexcept;
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

        // The work has ended; later calls do nothing.
        void end();

    private:
        friend class ExternalWork;
        explicit Scope(std::shared_ptr<std::atomic<int>> count);

        std::shared_ptr<std::atomic<int>> count_;
    };

    [[nodiscard]] Scope begin() const;
    bool inFlight() const { return count_->load() > 0; }

private:
    std::shared_ptr<std::atomic<int>> count_ = std::make_shared<std::atomic<int>>(0);
};

}  // namespace quenzo::engine

// HookList and Subscription: calls made once per frame, each removable by its owner.
//
// add() hands back a Subscription; the call stays in the list while that object lives and leaves
// when it is destroyed or reset, also during a run of the list (it is then skipped and removed
// afterwards). A subscription that outlives its list does nothing when it goes. This replaces
// the `alive` flags services once kept so that a pump would not call into a destroyed object.
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace quenzo::engine {

class Subscription {
public:
    Subscription() = default;
    ~Subscription() { reset(); }
    Subscription(Subscription&& other) noexcept;
    Subscription& operator=(Subscription&& other) noexcept;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    // Removes the call now; nothing once it is already gone.
    void reset();
    bool active() const { return !list_.expired(); }

private:
    friend class HookList;
    struct Calls;
    Subscription(std::weak_ptr<Calls> list, uint64_t id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<Calls> list_;
    uint64_t id_ = 0;
};

class HookList {
public:
    HookList();

    [[nodiscard]] Subscription add(std::function<void()> call);
    // Runs every call in the order added; an exception in one is logged as `what` and the
    // others still run.
    void run(const char* what);

private:
    std::shared_ptr<Subscription::Calls> calls_;
};

}  // namespace quenzo::engine

// Ref: a weak handle to a scene object or component.
//
// References that can outlive their target (static instance fields, the ring in play, ...) hold a
// Ref. It reads empty once the engine has released the target at the end of the frame in which it
// was destroyed. Main thread only. Copying is cheap; reading costs one atomic load.
#pragma once

#include <memory>

namespace quenzo::engine {

// Base of everything a Ref can point at; the engine owns each one through a shared_ptr.
class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    // The target must already be owned by the engine (any object or component it made).
    Ref(T* target) : target_(target) {
        if (target != nullptr) {
            life_ = target->weak_from_this();
        }
    }
    Ref(T& target) : Ref(&target) {}

    T* get() const { return life_.expired() ? nullptr : target_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset() { *this = Ref(); }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    T* target_ = nullptr;
    std::weak_ptr<Object> life_;
};

}  // namespace quenzo::engine

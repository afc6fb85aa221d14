// Routines: C++20 coroutines that run on a component and wait across frames.
//
//     Routine GameOverRoutine() {
//         co_await waitSeconds(0.1);
//         ...
//     }
//     startRoutine(GameOverRoutine());
//
// The code before the first wait runs inside startRoutine. A routine resumes at most once per
// frame, in the frame's routine phase (end-of-frame waits after rendering): a wait of zero seconds
// resumes on the next frame, a timed wait on the first frame after its time has passed. Game
// seconds follow the time scale (a scale of 0 freezes them), real seconds never do. A routine
// stops when it returns, when it is stopped by its handle, or when its component is destroyed;
// stopping destroys the coroutine frame at its current wait. An exception thrown inside a routine
// is logged and ends that routine only. Main thread only.
#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <vector>

namespace quenzo::engine {

class Component;
class RoutineScheduler;
class Time;

// Names a started routine; a default handle names none.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    friend bool operator==(RoutineHandle, RoutineHandle) = default;
};

class Routine {
public:
    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint64_t id = 0;

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
    Routine& operator=(Routine&&) = delete;
    Routine(const Routine&) = delete;
    ~Routine() {
        if (handle_) {
            handle_.destroy();
        }
    }

    // Hands the coroutine over to the scheduler.
    Handle release() {
        Handle handle = handle_;
        handle_ = {};
        return handle;
    }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    Handle handle_;
};

enum class WaitKind { NextFrame, GameSeconds, RealSeconds, EndOfFrame, Until };

// The awaitable behind every wait; build one with the functions below.
struct Wait {
    WaitKind kind = WaitKind::NextFrame;
    double seconds = 0.0;
    std::function<bool()> predicate;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle handle);
    void await_resume() const noexcept {}
};

inline Wait nextFrame() {
    return {WaitKind::NextFrame, 0.0, {}};
}
inline Wait waitSeconds(double seconds) {
    return {WaitKind::GameSeconds, seconds, {}};
}
inline Wait waitRealSeconds(double seconds) {
    return {WaitKind::RealSeconds, seconds, {}};
}
inline Wait endOfFrame() {
    return {WaitKind::EndOfFrame, 0.0, {}};
}
inline Wait waitUntil(std::function<bool()> predicate) {
    return {WaitKind::Until, 0.0, std::move(predicate)};
}

// Owns every running routine; the Engine resumes the due ones once per frame.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;
    ~RoutineScheduler();

    RoutineHandle start(Component* owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAll(const Component* owner);
    bool isRunning(RoutineHandle handle) const;
    std::size_t runningCount() const;

    // Frame phases: the routine phase, and the end-of-frame waits after rendering.
    void resumeDue();
    void resumeEndOfFrame();

private:
    friend struct Wait;

    struct Entry {
        Routine::Handle handle;
        const Component* owner = nullptr;
        uint64_t id = 0;
        WaitKind kind = WaitKind::NextFrame;
        double wakeAt = 0.0;
        std::function<bool()> predicate;
        uint64_t suspendedInFrame = 0;
        bool running = false;
        bool finished = false;
    };

    void suspend(uint64_t id, Wait& wait);
    void resumePhase(bool endOfFramePhase);
    void resume(std::size_t index);
    bool isDue(const Entry& entry, bool endOfFramePhase) const;
    Entry* find(uint64_t id);
    const Entry* find(uint64_t id) const;
    void finish(Entry& entry);
    void compact();

    const Time& time_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    bool resuming_ = false;
};

}  // namespace quenzo::engine

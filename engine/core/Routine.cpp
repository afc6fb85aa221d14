/*
 * Drives coroutines through a list of entries, one for each started routine. Starting a routine
 * runs it at once up to its first co_await, where the Wait calls suspend() to record in the entry
 * what it waits for. The two frame phases walk the list, ask isDue() and resume what is ready.
 * Ending takes two steps: finish() marks the entry and destroys the coroutine, and compact()
 * erases the entry after the walk, so indexes stay valid while routines start and stop one
 * another.
 */
#include "engine/core/Routine.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"

#include <algorithm>
#include <exception>

namespace quenzo::engine {

namespace {
// Timed waits compare accumulated frame times; this keeps "0.1 s" from needing one frame more
// than it should when the sum of frame times lands a rounding error short.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// Rethrows the exception in flight so the catch clauses can tell its type. Returning normally then
// takes the coroutine to its final suspend point, where resume() finds it done.
void Routine::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& error) {
        Log::exception("[routine] {}", error.what());
    } catch (...) {
        Log::exception("[routine] unknown exception");
    }
}

void Wait::await_suspend(Routine::Handle handle) {
    handle.promise().scheduler->suspend(handle.promise().id, *this);
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& entry : entries_) {
        if (entry.handle) {
            entry.handle.destroy();
        }
    }
}

RoutineHandle RoutineScheduler::start(Component* owner, Routine routine) {
    Routine::Handle handle = routine.release();
    if (!handle) {
        return {};
    }
    uint64_t id = nextId_++;
    // The promise needs both before the first resume, since the first co_await reaches the
    // scheduler through it.
    handle.promise().scheduler = this;
    handle.promise().id = id;
    Entry entry;
    entry.handle = handle;
    entry.owner = owner;
    entry.id = id;
    entry.suspendedInFrame = time_.frameCount();
    entries_.push_back(std::move(entry));
    resume(entries_.size() - 1);
    // A routine that ended without ever waiting gives back an empty handle.
    return isRunning({id}) ? RoutineHandle{id} : RoutineHandle{};
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (Entry* entry = find(handle.id)) {
        finish(*entry);
    }
}

void RoutineScheduler::stopAll(const Component* owner) {
    for (Entry& entry : entries_) {
        if (entry.owner == owner) {
            finish(entry);
        }
    }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    const Entry* entry = find(handle.id);
    return entry != nullptr && !entry->finished;
}

std::size_t RoutineScheduler::runningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const Entry& e) { return !e.finished; }));
}

void RoutineScheduler::resumeDue() {
    resumePhase(false);
}

void RoutineScheduler::resumeEndOfFrame() {
    resumePhase(true);
}

void RoutineScheduler::resumePhase(bool endOfFramePhase) {
    resuming_ = true;
    // Routines started while this runs sit past `count` and wait for a later frame.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (isDue(entries_[i], endOfFramePhase)) {
            resume(i);
        }
    }
    resuming_ = false;
    compact();
}

void RoutineScheduler::suspend(uint64_t id, Wait& wait) {
    Entry* entry = find(id);
    if (entry == nullptr) {
        return;
    }
    entry->kind = wait.kind;
    entry->suspendedInFrame = time_.frameCount();
    entry->predicate = std::move(wait.predicate);
    switch (wait.kind) {
        case WaitKind::GameSeconds:
            // With waitSeconds(0.1) at time 2.0, wakeAt is 2.099999, so a clock that reads
            // 2.0999999 already counts.
            entry->wakeAt = time_.time() + wait.seconds - kTimeEpsilon;
            break;
        case WaitKind::RealSeconds:
            entry->wakeAt = time_.realtimeSinceStartup() + wait.seconds - kTimeEpsilon;
            break;
        default:
            entry->wakeAt = 0.0;
            break;
    }
}

bool RoutineScheduler::isDue(const Entry& entry, bool endOfFramePhase) const {
    if (entry.finished || entry.running) {
        return false;
    }
    // No frame check here: an end-of-frame wait begun in the routine phase ends in the same frame.
    // The walk visits each entry once, so a routine that waits for the end of the frame again
    // stays until the next one.
    if (endOfFramePhase) {
        return entry.kind == WaitKind::EndOfFrame;
    }
    // Holds back a routine that already suspended in this frame, even for a wait of zero seconds.
    if (entry.suspendedInFrame >= time_.frameCount()) {
        return false;
    }
    switch (entry.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return time_.time() >= entry.wakeAt;
        case WaitKind::RealSeconds:
            return time_.realtimeSinceStartup() >= entry.wakeAt;
        case WaitKind::Until:
            return !entry.predicate || entry.predicate();
        case WaitKind::EndOfFrame:
            return false;
    }
    return false;
}

void RoutineScheduler::resume(std::size_t index) {
    // Copied out, because a routine that starts another may make entries_ reallocate.
    Routine::Handle handle = entries_[index].handle;
    entries_[index].running = true;
    handle.resume();
    // The vector may have grown while the routine ran; look the entry up again.
    Entry& entry = entries_[index];
    // Cleared before finish(), which does not destroy a coroutine still marked as running.
    entry.running = false;
    if (handle.done() || entry.finished) {
        finish(entry);
    }
}

RoutineScheduler::Entry* RoutineScheduler::find(uint64_t id) {
    for (Entry& entry : entries_) {
        // Ids count up from 1, so the 0 of a default handle matches nothing.
        if (entry.id == id && id != 0) {
            return &entry;
        }
    }
    return nullptr;
}

const RoutineScheduler::Entry* RoutineScheduler::find(uint64_t id) const {
    return const_cast<RoutineScheduler*>(this)->find(id);
}

void RoutineScheduler::finish(Entry& entry) {
    entry.finished = true;
    // A routine that stops itself is destroyed once it has returned to us.
    if (!entry.running && entry.handle) {
        Routine::Handle handle = entry.handle;
        // The entry lets go of the handle before destroy(): destructors of the routine's locals
        // run there, and a stop() from one of them must not destroy the frame twice.
        entry.handle = {};
        entry.predicate = {};
        handle.destroy();
    }
}

void RoutineScheduler::compact() {
    if (resuming_) {
        return;
    }
    std::erase_if(entries_, [](const Entry& e) { return e.finished && !e.handle; });
}

}  // namespace quenzo::engine

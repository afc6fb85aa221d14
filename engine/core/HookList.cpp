/*
 * Keeps a list of callbacks that may change while it runs. The HookList owns the Calls record; a
 * Subscription refers to it weakly and by id, so a late reset finds nothing to lock. Removal
 * empties an entry at once, but the entry is erased only when no run is in progress.
 */
#include "engine/core/HookList.h"

#include "engine/core/Guarded.h"

#include <algorithm>

namespace quenzo::engine {

struct Subscription::Calls {
    struct Entry {
        uint64_t id;
        // Shared, so a run holds on to a call that removes itself without copying it.
        std::shared_ptr<const std::function<void()>> call;
    };
    std::vector<Entry> entries;
    // Ids are not reused, so an old subscription cannot remove a newer call.
    uint64_t nextId = 1;
    int running = 0;
    bool removedWhileRunning = false;

    void remove(uint64_t id) {
        for (Entry& entry : entries) {
            if (entry.id == id) {
                entry.call = nullptr;
            }
        }
        // Erasing during a run would shift the entries that run() reaches by index.
        if (running > 0) {
            removedWhileRunning = true;
        } else {
            std::erase_if(entries, [](const Entry& e) { return !e.call; });
        }
    }
};

Subscription::Subscription(Subscription&& other) noexcept
    : list_(std::move(other.list_)), id_(other.id_) {
    other.list_.reset();
}

Subscription& Subscription::operator=(Subscription&& other) noexcept {
    if (this != &other) {
        reset();
        list_ = std::move(other.list_);
        id_ = other.id_;
        other.list_.reset();
    }
    return *this;
}

void Subscription::reset() {
    if (std::shared_ptr<Calls> calls = list_.lock()) {
        calls->remove(id_);
    }
    list_.reset();
}

HookList::HookList() : calls_(std::make_shared<Subscription::Calls>()) {}

Subscription HookList::add(std::function<void()> call) {
    const uint64_t id = calls_->nextId++;
    calls_->entries.push_back({id, std::make_shared<const std::function<void()>>(std::move(call))});
    return Subscription(calls_, id);
}

void HookList::run(const char* what) {
    Subscription::Calls& calls = *calls_;
    ++calls.running;
    // Calls added while running wait for the next run; indices stay valid as entries only grow.
    const std::size_t count = calls.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (calls.entries[i].call) {
            // This copy keeps the function alive if the call removes itself, or if an add()
            // reallocates the entries.
            std::shared_ptr<const std::function<void()>> call = calls.entries[i].call;
            guarded(what, *call);
        }
    }
    // Runs can nest; only the outermost one brings the counter to 0 and erases.
    if (--calls.running == 0 && calls.removedWhileRunning) {
        calls.removedWhileRunning = false;
        std::erase_if(calls.entries, [](const auto& e) { return !e.call; });
    }
}

}  // namespace quenzo::engine

/*
 * Stores services as untyped pointers keyed by their exact type, in the order they were provided.
 * The templates in the header turn types into keys and cast the pointers back, which is sound
 * because the key is the type the pointer was stored under. A service provided as a derived class
 * is therefore not found by its base.
 */
#include "engine/core/Services.h"

#include "engine/core/Log.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

namespace quenzo::engine {

namespace {

std::string readableName(std::type_index type) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    // Falls back to the raw type name if demangling fails. The text is copied before the buffer,
    // which __cxa_demangle allocates with malloc, is freed.
    std::string name = status == 0 && demangled != nullptr ? demangled : type.name();
    std::free(demangled);
    return name;
}

}  // namespace

MissingService::MissingService(const std::string& serviceName)
    : std::logic_error("the run provides no " + serviceName) {}

void* Services::lookup(std::type_index type) const {
    for (const Entry& entry : entries_) {
        if (entry.type == type) {
            return entry.service;
        }
    }
    return nullptr;
}

void Services::insert(Entry entry) {
    auto existing = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.type == entry.type; });
    // Replacing keeps the position: after providing A, B and A again, clear() still takes B first.
    if (existing != entries_.end()) {
        *existing = std::move(entry);
    } else {
        entries_.push_back(std::move(entry));
    }
}

void Services::clear() {
    while (!entries_.empty()) {
        // Taken out first, so a service's destructor that looks another one up finds it or not,
        // but never itself half-destroyed.
        Entry last = std::move(entries_.back());
        entries_.pop_back();
        // Destroys an owned service; for a borrowed one the pointer is null and nothing happens.
        last.owned.reset();
    }
}

void Services::missing(std::type_index type) {
    const std::string name = readableName(type);
    Log::error("[engine] a service was asked for that this run does not provide: {}", name);
    throw MissingService(name);
}

}  // namespace quenzo::engine

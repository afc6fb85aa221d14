#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

namespace {

std::atomic<long long> allocations{0};
thread_local std::size_t failFrom = std::numeric_limits<std::size_t>::max();

void* countedMalloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

void* operator new(std::size_t size) {
    if (size >= failFrom) {
        throw std::bad_alloc();
    }
    if (void* memory = countedMalloc(size)) {
        return memory;
    }
    throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so free is the matching release; the
// compiler cannot see that pairing across the replacement.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
#pragma GCC diagnostic pop

namespace quenzo::test {

long long allocationCount() {
    return allocations.load(std::memory_order_relaxed);
}

void failAllocationsFrom(std::size_t bytes) {
    failFrom = bytes;
}

}  // namespace quenzo::test

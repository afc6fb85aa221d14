// AllocationCounter: the process's heap allocations, counted, and made to fail on demand.
//
// Linked into an executable of its own (the benchmarks, the allocation tests), it replaces the
// global operator new (Bullet's allocator in engine/physics takes its blocks from it too, so
// Bullet's calls on the system heap are counted), so a hot path can be shown to allocate nothing
// (read allocationCount() before and after it), and a test can make large allocations fail.
#pragma once

#include <cstddef>

namespace quenzo::test {

// Allocations through operator new since the process started. Any thread.
long long allocationCount();

// From now on, operator new on this thread throws std::bad_alloc for `bytes` or more; SIZE_MAX
// (the start) lets every size through again.
void failAllocationsFrom(std::size_t bytes);

}  // namespace quenzo::test

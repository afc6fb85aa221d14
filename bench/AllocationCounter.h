// AllocationCounter: counts every operator new of the benchmark process.
//
// The benchmark binary replaces the global operator new once (AllocationCounter.cpp), so any
// benchmark can show that a hot path allocates nothing: read allocationCount() before and after
// the measured loop.
#pragma once

namespace quenzo::bench {

// Allocations through operator new since the process started. Any thread.
long long allocationCount();

}  // namespace quenzo::bench

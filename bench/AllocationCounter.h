// The benchmarks' allocation counter: the one the allocation tests use too (see
// tests/support/AllocationCounter.h), linked into the benchmark binary once.
#pragma once

#include "tests/support/AllocationCounter.h"

namespace quenzo::bench {

using test::allocationCount;

}  // namespace quenzo::bench

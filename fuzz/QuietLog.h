// Included once by every fuzz target: the parsers log each refusal, and a console line per input
// would cost most of the run. QUENZO_FUZZ_LOG=1 keeps them (when reading what one input does).
#pragma once
#include "engine/core/Log.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (std::getenv("QUENZO_FUZZ_LOG") == nullptr) {
        quenzo::engine::Log::setConsoleEnabled(false);
    }
    return 0;
}

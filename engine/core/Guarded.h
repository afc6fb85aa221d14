// guarded: runs a game callback so that an exception is logged and the frame goes on.
//
// Used wherever the engine calls into component code; bad data never stops a running game.
#pragma once

#include "engine/core/Log.h"

#include <exception>

namespace quenzo::engine {

template <typename F>
void guarded(const char* what, F&& call) {
    try {
        call();
    } catch (const std::exception& error) {
        Log::exception("[engine] {}: {}", what, error.what());
    } catch (...) {
        Log::exception("[engine] {}: unknown exception", what);
    }
}

}  // namespace quenzo::engine

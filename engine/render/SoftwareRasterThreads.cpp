#include "engine/render/SoftwareRasterThreads.h"

#include <SDL.h>

#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace quenzo::engine::SoftwareRasterThreads {

namespace {

constexpr const char* kVariable = "LP_NUM_THREADS";

}  // namespace

int usableCores() {
#ifdef __linux__
    // A process started under taskset, or in a container with fewer cores, sees them all in
    // the machine's count.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof(allowed), &allowed) == 0) {
        return CPU_COUNT(&allowed);
    }
#endif
    return static_cast<int>(std::thread::hardware_concurrency());
}

void request() {
    const int cores = usableCores();
    if (cores <= 0) {
        return;
    }
    SDL_setenv(kVariable, std::to_string(cores + 1).c_str(), 0);
}

}  // namespace quenzo::engine::SoftwareRasterThreads

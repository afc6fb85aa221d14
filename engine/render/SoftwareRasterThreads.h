// SoftwareRasterThreads: how many threads a software GL rasterizes with.
//
// Mesa's llvmpipe starts one raster thread per core the process may run on, and reads
// LP_NUM_THREADS once, when the first GL context is made. With as many threads as cores a frame
// often takes twice its time: the scheduler wakes a thread onto the core the main thread still
// holds, and the tiles that thread took wait with it while the other core runs dry. With one
// thread more than the cores a core that finishes early always finds a thread with tiles left.
// No effect on a GPU's driver, nor in the browser.
//
// Threading: request() changes the process's environment, so it runs before the program starts
// any thread of its own (another thread reading the environment meanwhile could crash).
#pragma once

namespace quenzo::engine::SoftwareRasterThreads {

// The cores this process may run on: those it is pinned to where the system tells, else all
// the machine has; 0 when neither is known.
int usableCores();

// Asks the software rasterizer for usableCores() + 1 threads, unless the player already chose
// a count in LP_NUM_THREADS (kept as it is) or the cores are unknown.
void request();

}  // namespace quenzo::engine::SoftwareRasterThreads

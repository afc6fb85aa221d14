/*
 * Writes a video the first time a combination of size, length, rate and seed is asked for, and
 * afterwards returns the path remembered in a process-wide map.
 */
#include "tests/support/TestVideos.h"

#include "tests/support/ScratchFolder.h"

#include <fmt/format.h>

#include <map>
#include <mutex>
#include <stdexcept>

namespace quenzo::test {

std::filesystem::path TestVideos::make(int width, int height, double seconds, int fps,
                                       uint32_t seed) {
    static std::mutex mutex;
    static ScratchFolder folder("quenzo-videos");
    static std::map<std::string, std::filesystem::path> made;

    // Doubles as map key and file name: 270, 480, 1.5, 30 and 1 give "270x480-1.5s-30fps-1.mp4".
    const std::string name =
        fmt::format("{}x{}-{}s-{}fps-{}.mp4", width, height, seconds, fps, seed);
    // Held through the write, so two threads cannot produce the same file at once.
    std::lock_guard lock(mutex);
    if (auto found = made.find(name); found != made.end()) {
        return found->second;
    }
    tools::PromoVideoOptions options;
    options.look = {.width = width, .height = height, .seed = seed};
    options.seconds = seconds;
    options.fps = fps;
    const std::filesystem::path path = folder / name;
    std::string error;
    if (!tools::PromoVideoWriter::write(path, options, error)) {
        throw std::runtime_error("cannot make the test video " + name + ": " + error);
    }
    // Reached only after a successful write, so a failed video is tried again.
    made.emplace(name, path);
    return path;
}

}  // namespace quenzo::test

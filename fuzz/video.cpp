// A downloaded promotion video of arbitrary bytes: written to a file as the download is, then
// opened and played for a few pictures. It opens or says why, and plays or ends or fails.
#include "engine/video/VideoDecoder.h"

#include "QuietLog.h"
#include "TempPath.h"

#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using quenzo::engine::VideoDecoder;
    static const TempPath temp{std::filesystem::temp_directory_path() /
                               ("quenzo-fuzz-video-" + std::to_string(getpid()) + ".mp4")};
    const std::filesystem::path& file = temp.path;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const std::atomic<bool> cancel{false};
    VideoDecoder decoder(cancel);
    std::string error;
    if (!decoder.open(file, {64, 64, quenzo::engine::VideoAspectRatio::FitInside}, error)) {
        if (error.empty()) {
            __builtin_trap();
        }
        return 0;
    }
    std::vector<std::uint8_t> rgba(decoder.frameBytes());
    double seconds = 0.0;
    for (int picture = 0; picture < 8; ++picture) {
        if (decoder.next(rgba, seconds, error) != VideoDecoder::Result::Frame) {
            break;
        }
    }
    return 0;
}

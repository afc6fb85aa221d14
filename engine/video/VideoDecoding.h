// VideoDecoding: the library side of VideoDecoder, one video file's pictures.
//
// VideoDecoder holds one and passes its calls on; the FFmpeg one (ffmpeg/FfmpegDecoding.h) lives
// in the decoder module that VideoDecoderModule opens at the first video. The calls and their
// contracts are VideoDecoder's (see VideoDecoder.h).
#pragma once

#include "engine/video/VideoFit.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quenzo::engine {

class VideoDecoding {
public:
    // A picture larger than this on either side is refused before anything is allocated for it.
    static constexpr int kMaximumSide = 4096;

    struct Layout {
        int renderWidth = 0;
        int renderHeight = 0;
        VideoAspectRatio aspectRatio = VideoAspectRatio::FitInside;
    };

    enum class Result { Frame, End, Failed };

    virtual ~VideoDecoding() = default;

    virtual bool open(const std::filesystem::path& path, const Layout& layout,
                      std::string& error) = 0;
    virtual const VideoFit& fit() const = 0;
    virtual Result next(std::vector<uint8_t>& rgba, double& seconds, std::string& error) = 0;
    virtual bool rewind(std::string& error) = 0;
    virtual double frameDuration() const = 0;
};

}  // namespace quenzo::engine

#include "engine/video/VideoDecoderModule.h"
#include "engine/video/ffmpeg/FfmpegDecoding.h"

namespace quenzo::engine {

// The browser build links FFmpeg in: there is no module to open.
std::unique_ptr<VideoDecoding> VideoDecoderModule::make(const std::atomic<bool>& cancel,
                                                        std::string&) {
    return std::make_unique<FfmpegDecoding>(cancel);
}

}  // namespace quenzo::engine

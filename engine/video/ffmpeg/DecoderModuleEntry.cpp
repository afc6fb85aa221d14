// The decoder module's entry points (the module exports these and nothing else).
#include "engine/video/VideoDecoderModule.h"
#include "engine/video/ffmpeg/FfmpegDecoding.h"

#include <type_traits>

using quenzo::engine::FfmpegDecoding;
using quenzo::engine::VideoDecoderModule;
using quenzo::engine::VideoDecoding;

// C linkage keeps the symbol's name unmangled, so it can be looked up by name.
extern "C" __attribute__((visibility("default"))) int quenzo_video_decoding_version() {
    return VideoDecoderModule::kVersion;
}

// The caller owns the returned object, and `cancel` must outlive it because the decoder keeps a
// reference.
extern "C" __attribute__((visibility("default"))) VideoDecoding* quenzo_video_decoding_make(
    const std::atomic<bool>& cancel) {
    return new FfmpegDecoding(cancel);
}

// Breaks the build when a signature drifts from the type declared for callers.
static_assert(
    std::is_same_v<decltype(quenzo_video_decoding_version), VideoDecoderModule::VersionFunction>);
static_assert(
    std::is_same_v<decltype(quenzo_video_decoding_make), VideoDecoderModule::MakeFunction>);

// VideoDecoderModule: where this build's VideoDecoding comes from.
//
// On the desktop (and Android) FFmpeg and the libraries it brings in do not load with the game:
// the FFmpeg side of the decoder is a module of its own beside the program (quenzo_video_ffmpeg),
// opened by the first decoder made, on the thread that makes it (a video worker), and kept open
// until the program ends. A module that is missing, is not a library, lacks the entry points or
// was built for another version of this interface is logged once and every decoder made after
// is unavailable (make() gives null with the reason): the videos never prepare, as a video that
// cannot open. The browser build links the decoder in and always has one.
//
// Threading: make() may come from any thread. The first call starts the load on a thread of its
// own; every call waits for it to end, or for its `cancel` to be set: the load cannot be
// interrupted, but a video stopped meanwhile need not wait it out (make() then gives null).
#pragma once

#include "engine/video/VideoDecoding.h"

#include <atomic>
#include <memory>
#include <string>

namespace quenzo::engine {

class VideoDecoderModule {
public:
    // The module's name (LoadableModule's) and its entry points, found by these names.
    static constexpr const char* kName = "quenzo_video_ffmpeg";
    // Raised whenever VideoDecoding or the entry points change, so a module of another build
    // is refused instead of called.
    static constexpr int kVersion = 1;
    static constexpr const char* kVersionEntry = "quenzo_video_decoding_version";
    static constexpr const char* kMakeEntry = "quenzo_video_decoding_make";
    using VersionFunction = int();
    // A new decoding, owned by the caller.
    using MakeFunction = VideoDecoding*(const std::atomic<bool>& cancel);

    // A decoding that `cancel` interrupts; null with the reason when this build has none, or when
    // `cancel` was set before the module was loaded.
    static std::unique_ptr<VideoDecoding> make(const std::atomic<bool>& cancel, std::string& error);
};

}  // namespace quenzo::engine

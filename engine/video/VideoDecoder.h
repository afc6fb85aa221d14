// VideoDecoder: reads the pictures of a local video file, one at a time, as RGBA frames laid out
// by a VideoFit (FFmpeg inside, loaded with the first decoder: see VideoDecoderModule.h; none of
// its types show here).
//
// Only the video track is read: every other stream is discarded unread, so no audio is ever
// decoded. Only plain local files of the MP4 family open (no protocol but the file one, no
// demuxer that would follow references to other files or addresses). A picture larger than
// kMaximumSide on either side is refused before anything is allocated for it. Decoding uses one
// thread, the caller's. Where this build's decoder is unavailable, open() fails and says so.
//
// One thread at a time; `cancel` may be set from any thread and ends a blocking open or read
// promptly (open() and next() then fail), or the constructor's wait for the decoder's module.
#pragma once

#include "engine/video/VideoDecoding.h"
#include "engine/video/VideoFit.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quenzo::engine {

class VideoDecoder {
public:
    static constexpr int kMaximumSide = VideoDecoding::kMaximumSide;

    using Layout = VideoDecoding::Layout;
    using Result = VideoDecoding::Result;

    explicit VideoDecoder(const std::atomic<bool>& cancel);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // Opens the file and its video stream; false with the reason in `error` when it cannot.
    bool open(const std::filesystem::path& path, const Layout& layout, std::string& error);

    // The frame every picture is laid out in (valid after open()).
    const VideoFit& fit() const;
    // Bytes of one frame: frameWidth * frameHeight * 4.
    std::size_t frameBytes() const;

    // The next picture into `rgba` (frameBytes() long; only the fit's destination is written,
    // the rest is left as it was) with its time in seconds from the start of the video.
    Result next(std::vector<uint8_t>& rgba, double& seconds, std::string& error);
    // Back to the first picture; false with the reason when the file cannot seek.
    bool rewind(std::string& error);
    // The length of one picture, for the time after the last one.
    double frameDuration() const;

private:
    std::string unavailable_;                  // why decoding_ is null (made before it)
    std::unique_ptr<VideoDecoding> decoding_;  // null where this build has no decoder
    VideoFit fit_;                             // empty: the fit where there is no decoder
};

}  // namespace quenzo::engine

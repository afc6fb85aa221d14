// FfmpegDecoding: VideoDecoding through FFmpeg (none of its types show here).
//
// Only the video track is read: every other stream is discarded unread, so no audio is ever
// decoded. Only plain local files of the MP4 family open (no protocol but the file one, no
// demuxer that would follow references to other files or addresses). A picture larger than
// kMaximumSide on either side is refused before anything is allocated for it. Decoding uses one
// thread, the caller's; `cancel` ends a blocking open or read promptly.
#pragma once

#include "engine/video/VideoDecoding.h"

#include <atomic>
#include <memory>

namespace quenzo::engine {

class FfmpegDecoding final : public VideoDecoding {
public:
    explicit FfmpegDecoding(const std::atomic<bool>& cancel);
    ~FfmpegDecoding() override;
    FfmpegDecoding(const FfmpegDecoding&) = delete;
    FfmpegDecoding& operator=(const FfmpegDecoding&) = delete;

    bool open(const std::filesystem::path& path, const Layout& layout, std::string& error) override;
    const VideoFit& fit() const override { return fit_; }
    Result next(std::vector<uint8_t>& rgba, double& seconds, std::string& error) override;
    bool rewind(std::string& error) override;
    double frameDuration() const override { return frameDuration_; }

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    VideoFit fit_;
    double frameDuration_ = 1.0 / 30.0;
};

}  // namespace quenzo::engine

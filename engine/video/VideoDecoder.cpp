/*
 * Passes each call to the decoding obtained at construction. Without one, the calls that can fail
 * do so with the reason stored then, and the others answer from fixed values, so callers need no
 * check of their own.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/video/VideoDecoderModule.h"

namespace quenzo::engine {

// Filling `decoding_` also writes `unavailable_`, so that string must stay declared first. This
// can block until the module has loaded or `cancel` is set.
VideoDecoder::VideoDecoder(const std::atomic<bool>& cancel)
    : decoding_(VideoDecoderModule::make(cancel, unavailable_)) {}

VideoDecoder::~VideoDecoder() = default;

const VideoFit& VideoDecoder::fit() const {
    return decoding_ ? decoding_->fit() : fit_;
}

// Widened before multiplying, so the product is not formed in int; 0 when there is no decoder.
std::size_t VideoDecoder::frameBytes() const {
    const VideoFit& laidOut = fit();
    return static_cast<std::size_t>(laidOut.frameWidth) *
           static_cast<std::size_t>(laidOut.frameHeight) * 4;
}

bool VideoDecoder::open(const std::filesystem::path& path, const Layout& layout,
                        std::string& error) {
    if (!decoding_) {
        error = unavailable_;
        return false;
    }
    return decoding_->open(path, layout, error);
}

VideoDecoder::Result VideoDecoder::next(std::vector<uint8_t>& rgba, double& seconds,
                                        std::string& error) {
    if (!decoding_) {
        error = unavailable_;
        return Result::Failed;
    }
    return decoding_->next(rgba, seconds, error);
}

bool VideoDecoder::rewind(std::string& error) {
    if (!decoding_) {
        error = unavailable_;
        return false;
    }
    return decoding_->rewind(error);
}

double VideoDecoder::frameDuration() const {
    return decoding_ ? decoding_->frameDuration() : 1.0 / 30.0;
}

}  // namespace quenzo::engine

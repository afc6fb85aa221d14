/*
 * Computes which part of the video is shown and where it lands in the frame. It starts from the
 * whole video over the whole frame, which is already the answer for Stretch or the video's own
 * size; the other modes then narrow one or both rectangles.
 */
#include "engine/video/VideoFit.h"

#include <algorithm>
#include <cstdint>

namespace quenzo::engine {

namespace {

int evenDown(int value) {
    return value & ~1;
}

}  // namespace

VideoFit VideoFit::compute(int videoWidth, int videoHeight, int renderWidth, int renderHeight,
                           VideoAspectRatio mode) {
    VideoFit fit;
    // One side missing is enough to ignore both: 640 x 0 gives the video's own size.
    const bool ownSize = renderWidth <= 0 || renderHeight <= 0;
    fit.frameWidth = ownSize ? videoWidth : renderWidth;
    fit.frameHeight = ownSize ? videoHeight : renderHeight;
    fit.source = {0, 0, videoWidth, videoHeight};
    fit.destination = {0, 0, fit.frameWidth, fit.frameHeight};
    if (ownSize || mode == VideoAspectRatio::Stretch) {
        return fit;
    }
    if (mode == VideoAspectRatio::NoScaling) {
        const int width = std::min(videoWidth, fit.frameWidth);
        const int height = std::min(videoHeight, fit.frameHeight);
        // A 1920 x 1080 video in a 1280 x 720 frame shows the part at (320, 180). Rounding the
        // offset down keeps that part inside the video.
        fit.source = {evenDown((videoWidth - width) / 2), evenDown((videoHeight - height) / 2),
                      width, height};
        fit.destination = {(fit.frameWidth - width) / 2, (fit.frameHeight - height) / 2, width,
                           height};
        return fit;
    }
    // FitInside: the side that meets the frame first sets the scale. Products in 64 bits: sides
    // are bounded, but their product is not small.
    const int64_t videoAcross = int64_t{videoWidth} * fit.frameHeight;
    const int64_t frameAcross = int64_t{fit.frameWidth} * videoHeight;
    // Compares the aspect ratios without dividing. 1920 x 1080 in 1080 x 1920 is limited by width:
    // the height comes to 608, placed at y 656.
    if (videoAcross >= frameAcross) {
        const int height = static_cast<int>(std::max<int64_t>(
            2, evenDown(static_cast<int>((int64_t{videoHeight} * fit.frameWidth + videoWidth / 2) /
                                         videoWidth))));
        // The minimum height of 2 can exceed a frame 1 pixel high, hence the clamp.
        fit.destination = {0, evenDown((fit.frameHeight - height) / 2), fit.frameWidth,
                           std::min(height, fit.frameHeight)};
    } else {
        // Limited by height: 640 x 480 in 1920 x 1080 becomes 1440 wide at x 240.
        const int width = static_cast<int>(std::max<int64_t>(
            2, evenDown(static_cast<int>((int64_t{videoWidth} * fit.frameHeight + videoHeight / 2) /
                                         videoHeight))));
        fit.destination = {evenDown((fit.frameWidth - width) / 2), 0,
                           std::min(width, fit.frameWidth), fit.frameHeight};
    }
    return fit;
}

}  // namespace quenzo::engine

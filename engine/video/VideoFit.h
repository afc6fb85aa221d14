// VideoFit: where a video's picture goes in the frame it is shown in.
//
// The frame is the render size (or the video's own size when none is given). FitInside scales
// the picture to fit, keeping its aspect ratio, centred, the rest of the frame left transparent;
// Stretch fills the frame; NoScaling keeps the picture's pixels one to one, centred, and crops
// what does not fit. Offsets and sizes are even where the picture is cropped or placed, so the
// half-size colour planes of a video line up with them.
#pragma once

namespace quenzo::engine {

enum class VideoAspectRatio { NoScaling, FitInside, Stretch };

struct VideoFit {
    struct Rect {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        bool operator==(const Rect&) const = default;
    };

    int frameWidth = 0;
    int frameHeight = 0;
    Rect source;       // the part of the video that is shown
    Rect destination;  // where it lands in the frame

    // `renderWidth` or `renderHeight` 0: the video's own size.
    static VideoFit compute(int videoWidth, int videoHeight, int renderWidth, int renderHeight,
                            VideoAspectRatio mode);
};

}  // namespace quenzo::engine

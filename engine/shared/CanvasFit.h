// CanvasFit: where the UI canvas sits in a window of any shape.
//
// The canvas is laid out at a reference size of 1080 x 1920 (portrait). In a window it is scaled
// uniformly until it just fits and is centred, so a window wider or taller than 9:16 shows bars
// of the 3D scene beside or above it; nothing of the UI is ever cut off or stretched. The renderer
// uses the fit to place the canvas; the window's event source uses it to report pointer
// positions as fractions of the canvas, so a UI hit test in reference pixels is exact whatever
// the window's shape (for a 9:16 window the fractions are those of the window). Pure arithmetic.
#pragma once

#include "engine/core/Math.h"

#include <algorithm>

namespace quenzo::engine {

struct CanvasFit {
    static constexpr float kReferenceWidth = 1080.0f;
    static constexpr float kReferenceHeight = 1920.0f;

    // Window units per canvas reference pixel, and the canvas's top-left corner in the window.
    float scale = 1.0f;
    float left = 0.0f;
    float top = 0.0f;

    // The fit for a window of this size, in any unit (pixels or points).
    static CanvasFit compute(float windowWidth, float windowHeight) {
        if (windowWidth <= 0.0f || windowHeight <= 0.0f) {
            return {};
        }
        const float scale =
            std::min(windowWidth / kReferenceWidth, windowHeight / kReferenceHeight);
        return {scale, (windowWidth - kReferenceWidth * scale) * 0.5f,
                (windowHeight - kReferenceHeight * scale) * 0.5f};
    }

    // A window point, as fractions of the window, to fractions of the canvas. Points in the bars
    // come out below 0 or above 1.
    static Vec2 windowToCanvasFraction(Vec2 windowFraction, float windowWidth, float windowHeight) {
        const CanvasFit fit = compute(windowWidth, windowHeight);
        if (windowWidth <= 0.0f || windowHeight <= 0.0f) {
            return windowFraction;
        }
        return {(windowFraction.x * windowWidth - fit.left) / (kReferenceWidth * fit.scale),
                (windowFraction.y * windowHeight - fit.top) / (kReferenceHeight * fit.scale)};
    }
};

}  // namespace quenzo::engine

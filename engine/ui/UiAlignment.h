// UiAlignment: where content sits inside its rectangle (texts, grid layouts).
#pragma once

namespace quenzo::engine {

enum class UiAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

// 0 for left, 0.5 for centre, 1 for right.
constexpr float horizontalFactor(UiAlignment alignment) {
    return static_cast<float>(static_cast<int>(alignment) % 3) * 0.5f;
}
// 0 for upper, 0.5 for middle, 1 for lower (measured down from the top).
constexpr float verticalFactor(UiAlignment alignment) {
    return static_cast<float>(static_cast<int>(alignment) / 3) * 0.5f;
}

}  // namespace quenzo::engine

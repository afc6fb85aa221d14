// UtilsColor: HSL conversions and random pleasant or dark colours.
//
// Static functions only. The random colours draw from one shared source, created on first use
// with a seed from the clock, apart from the engine's seeded game randomness. Main thread.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Random.h"
#include "gameplay/StackColor.h"

namespace quenzo {

class UtilsColor {
public:
    // The shared random source.
    static engine::Random& Random();

    // A light, moderately saturated colour of any hue.
    static engine::Color GetRandomColor();
    // A deep, saturated colour of any hue.
    static engine::Color GetRandomDarkColor();
    // min + (max - min) * a fresh draw in [0, 1).
    static float RandomRange(float min, float max);
    // A fresh draw in [0, 1).
    static float RandomValue();

    static StackColor FromColor(const engine::Color& color);
    static engine::Color ToColor(const StackColor& color);
    // All four channels exactly equal.
    static bool IsEqual(const engine::Color& c, const engine::Color& d);

private:
    static float GetRGB(float p, float q, float x);
};

}  // namespace quenzo

/*
 * Every draw advances a 64-bit state and scrambles its previous value into 32 bits, so one draw
 * more or less shifts all later results.
 */
#include "engine/core/Random.h"

namespace quenzo::engine {

void Random::reseed(uint64_t seed) {
    state_ = 0;
    // The increment must be odd for the state to visit all 2^64 values.
    increment_ = (seed << 1u) | 1u;
    nextU32();
    state_ += 0x853c49e6748fea9bULL ^ seed;
    nextU32();
}

uint32_t Random::nextU32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ULL + increment_;
    auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    auto rotation = static_cast<uint32_t>(old >> 59u);
    // The mask keeps the shift valid when rotation is 0, as shifting by 32 is undefined.
    return (xorshifted >> rotation) | (xorshifted << ((32u - rotation) & 31u));
}

int Random::range(int minInclusive, int maxExclusive) {
    if (maxExclusive <= minInclusive) {
        return minInclusive;
    }
    auto span = static_cast<uint32_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
    // Rejection keeps every value equally likely.
    uint32_t limit = (0u - span) % span;
    // For a span of 6 the limit is 4: dropping draws 0 to 3 leaves a multiple of 6.
    uint32_t draw = nextU32();
    while (draw < limit) {
        draw = nextU32();
    }
    return static_cast<int>(static_cast<int64_t>(minInclusive) + draw % span);
}

float Random::value() {
    return static_cast<float>(nextU32() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float min, float max) {
    float t = static_cast<float>(nextU32() >> 8) * (1.0f / 16777215.0f);
    return min + (max - min) * t;
}

}  // namespace quenzo::engine

// Random: the one seeded source of randomness the game draws from.
//
// A small PCG32 generator of our own, so the same seed gives the same game on every platform
// and standard library (the standard distributions differ between implementations). Main thread.
#pragma once

#include <cstdint>

namespace quenzo::engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }

    void reseed(uint64_t seed);

    // An integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
    int range(int minInclusive, int maxExclusive);
    // A float in [min, max].
    float range(float min, float max);
    // A float in [0, 1).
    float value();

    uint32_t nextU32();

private:
    uint64_t state_ = 0;
    uint64_t increment_ = 0;
};

}  // namespace quenzo::engine
